#pragma once

#include "kiln/2d/BlendProtocol.h"
#include "kiln/2d/Layer.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Vec3.h"
#include "kiln/renderer/CustomCommand.h"

namespace kiln {

// A layer that fills its content rectangle (from its origin) with one colour, drawn as a
// four-vertex strip through a custom command. A layer whose displayed opacity is 0 issues
// no command at all but still takes input. Main thread only.
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    std::string getDescription() const override;
    bool init() override;
    // With the window size.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // Moves the far corners; the quad always starts at the node origin.
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Corner colours in the order left-bottom, right-bottom, left-top, right-top.
    const Color4F* getSquareColors() const { return _squareColors; }

protected:
    LayerColor();

    void updateColor() override;
    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

} // namespace kiln
