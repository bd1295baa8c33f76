#pragma once

#include "kiln/2d/TransitionScene.h"
#include "kiln/renderer/CustomCommand.h"

#include <string>

namespace kiln {
class GLProgramState;
class RenderTexture;
class Sprite;
class Texture2D;
} // namespace kiln

namespace kiln::extension {

// A transition that lets the outgoing scene vanish through the shape of a mask image: a
// snapshot of the outgoing scene lies over the live incoming scene, drawn with the
// "CVShaderMaskTransition" program, which shrinks the mask towards the centre and darkens
// the picture as the interpolator goes from 0 to 1 over the duration. The scene changes
// after the duration in every case; without a mask (file missing or not set) the mask unit
// is left empty. Main thread only.
class KLTransitionWithMask : public TransitionScene {
public:
    static KLTransitionWithMask* create(float duration, Scene* scene);

    ~KLTransitionWithMask() override;

    void setMaskFile(const std::string& maskFile) { _maskFile = maskFile; }
    const std::string& getMaskFile() const { return _maskFile; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float dt) override;

    // Gives the snapshot its program, textures and uniforms for this frame.
    void applyMaskShader();

    // min(elapsed / duration, 1); 1 for a transition without duration.
    float getInterpolator() const;
    float getElapsed() const { return _elapsed; }
    Texture2D* getMaskTexture() const { return _maskTexture; }
    Sprite* getOutSprite() const { return _outSprite; }
    RenderTexture* getRenderTexture() const { return _renderTexture; }

protected:
    KLTransitionWithMask();

    RenderTexture* _renderTexture = nullptr;
    Texture2D* _maskTexture = nullptr;
    Sprite* _outSprite = nullptr;
    std::string _maskFile;
    float _elapsed = 0.0f;

private:
    void bindMask();

    GLProgramState* _maskState = nullptr;
    CustomCommand _bindMaskCommand;
};

} // namespace kiln::extension
