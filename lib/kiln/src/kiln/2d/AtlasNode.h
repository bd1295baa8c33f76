#pragma once

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/renderer/QuadCommand.h"

#include <cstdint>

namespace kiln {

class Texture2D;
class TextureAtlas;

// A node that draws a run of quads from one texture cut into a grid of equal cells. It
// owns a texture atlas whose quads a subclass fills in updateAtlasValues; the node itself
// keeps the grid geometry, keeps colour and opacity consistent with the texture's alpha
// mode (premultiplied textures get their colour scaled by the opacity) and submits the
// first `_quadsToDraw` quads as one quad command on every draw. Culling and the quad
// contents are the subclass's concern. Main thread only.
class AtlasNode : public Node, public TextureProtocol {
public:
    // Null when the atlas cannot be made.
    static AtlasNode* create(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    ~AtlasNode() override;

    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Fills the atlas's quads; nothing here.
    virtual void updateAtlasValues() { }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    int getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(int quadsToDraw) { _quadsToDraw = quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

protected:
    AtlasNode() = default;

    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    int32_t _itemsPerRow = 0;
    int32_t _itemsPerColumn = 0;
    int32_t _itemWidth = 0;
    int32_t _itemHeight = 0;
    Color3B _storedColor { 255, 255, 255 };
    TextureAtlas* _textureAtlas = nullptr;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int32_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace kiln
