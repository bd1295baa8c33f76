#pragma once

#include "kiln/2d/TransitionScene.h"

namespace kiln {
class Action;
class LayerColor;
class RenderTexture;
} // namespace kiln

namespace kiln::extension {

// A transition that fades a picture of the incoming scene in over the live outgoing scene.
// The picture is one render texture shared by every fade-over transition (created on first
// use, kept until the director resets) and, while capture-every-frame is set, taken again
// each frame so the incoming scene stays live. The layer holding it lies over everything
// else in the transition, at z-order 2^30. When no render texture can be made the scene
// changes at once. Main thread only.
class KLTransitionFadeOver : public TransitionScene {
public:
    static constexpr float kLayerZOrder = 1073741824.0f;

    static KLTransitionFadeOver* create(float duration, Scene* scene);
    // The shared picture; null before the first fade-over or after a director reset.
    static RenderTexture* getSharedRenderTexture();

    ~KLTransitionFadeOver() override;

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setCaptureEveryFrame(bool capture) { _captureEveryFrame = capture; }
    bool isCaptureEveryFrame() const { return _captureEveryFrame; }
    LayerColor* getLayer() const { return _layer; }

protected:
    KLTransitionFadeOver();

    LayerColor* _layer = nullptr;
    bool _captureEveryFrame = true;

private:
    // The fade this transition started on the shared picture's sprite; stopped if the
    // transition goes before it ends, so it never calls back into a destroyed transition.
    Action* _fadeAction = nullptr;
};

} // namespace kiln::extension
