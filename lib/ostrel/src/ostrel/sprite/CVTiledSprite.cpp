#include "ostrel/sprite/CVTiledSprite.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ostrel {

namespace {

// How far the texture coordinates at a mirror seam are pulled inwards, so that texels
// of a neighbouring sheet frame do not bleed into the seam.
constexpr float kSeamInset = 3.0f / 4096.0f;

void pullTowards(kiln::Tex2F& edge, const kiln::Tex2F& opposite)
{
    if (opposite.u != edge.u)
        edge.u += opposite.u > edge.u ? kSeamInset : -kSeamInset;
    if (opposite.v != edge.v)
        edge.v += opposite.v > edge.v ? kSeamInset : -kSeamInset;
}

void shift(kiln::V3F_C4B_T2F_Quad& quad, float dx, float dy)
{
    for (kiln::V3F_C4B_T2F* corner : { &quad.bl, &quad.br, &quad.tl, &quad.tr }) {
        corner->vertices.x += dx;
        corner->vertices.y += dy;
    }
}

} // namespace

CVTiledSprite* CVTiledSprite::create()
{
    auto* sprite = new CVTiledSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

CVTiledSprite* CVTiledSprite::create(const std::string& filename)
{
    auto* sprite = new CVTiledSprite();
    if (!sprite->initWithFile(filename)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void CVTiledSprite::setRepetitionsX(int repetitions)
{
    _repetitionsX = std::max(repetitions, 1);
    applyTiledSize();
}

void CVTiledSprite::setRepetitionsY(int repetitions)
{
    _repetitionsY = std::max(repetitions, 1);
    applyTiledSize();
}

void CVTiledSprite::setSpacing(float x, float y)
{
    _spacing = kiln::Vec2(x, y);
    applyTiledSize();
}

void CVTiledSprite::setMirrorMode(int mode)
{
    _mirrorMode = mode == kMirrorHorizontal || mode == kMirrorVertical ? mode : kMirrorNone;
    applyTiledSize();
}

kiln::Size CVTiledSprite::tiledSize(const kiln::Size& tile) const
{
    const float columns = static_cast<float>(_repetitionsX * (_mirrorMode == kMirrorHorizontal ? 2 : 1));
    const float rows = static_cast<float>(_repetitionsY * (_mirrorMode == kMirrorVertical ? 2 : 1));
    return kiln::Size(columns * tile.width + static_cast<float>(_repetitionsX - 1) * _spacing.x,
        rows * tile.height + static_cast<float>(_repetitionsY - 1) * _spacing.y);
}

void CVTiledSprite::setContentSize(const kiln::Size& size)
{
    // The given size is the whole grid: the tile is what remains after the spacing,
    // shared by the tiles and mirrored copies.
    const float columns = static_cast<float>(_repetitionsX * (_mirrorMode == kMirrorHorizontal ? 2 : 1));
    const float rows = static_cast<float>(_repetitionsY * (_mirrorMode == kMirrorVertical ? 2 : 1));
    _tileSize = kiln::Size(
        std::max(0.0f, (size.width - static_cast<float>(_repetitionsX - 1) * _spacing.x) / columns),
        std::max(0.0f, (size.height - static_cast<float>(_repetitionsY - 1) * _spacing.y) / rows));
    applyTiledSize();
}

void CVTiledSprite::setTextureRect(const kiln::Rect& rect, bool rotated, const kiln::Size& untrimmedSize)
{
    _tileSize = rect.size;
    kiln::Sprite::setTextureRect(rect, rotated, untrimmedSize);
    applyTiledSize();
}

void CVTiledSprite::applyTiledSize()
{
    kiln::Node::setContentSize(tiledSize(_tileSize));
    updatePoly();
}

void CVTiledSprite::updatePoly()
{
    // The single tile quad: the sprite's own, stretched from the image to the tile size.
    const kiln::Size& untrimmed = _untrimmedSize;
    _stretchFactor = kiln::Vec2(untrimmed.width > 0 ? _tileSize.width / untrimmed.width : 1.0f,
        untrimmed.height > 0 ? _tileSize.height / untrimmed.height : 1.0f);
    kiln::Sprite::updatePoly();
    kiln::Sprite::updateColor();

    if (_tileSize.width <= 0 || _tileSize.height <= 0) {
        _quadCount = 0;
        _quads.clear();
        _polyInfo.setTriangles({}, {});
        return;
    }

    const bool mirrored = _mirrorMode != kMirrorNone;
    const int count = _repetitionsX * _repetitionsY * (mirrored ? 2 : 1);
    if (count != _quadCount) {
        _quadCount = count;
        _quads.assign(static_cast<size_t>(count), kiln::V3F_C4B_T2F_Quad {});
    }

    kiln::V3F_C4B_T2F_Quad tile = _quad;
    if (mirrored && !tileCoversTexture()) {
        if (_mirrorMode == kMirrorHorizontal) {
            pullTowards(tile.br.texCoords, tile.bl.texCoords);
            pullTowards(tile.tr.texCoords, tile.tl.texCoords);
        } else {
            pullTowards(tile.tl.texCoords, tile.bl.texCoords);
            pullTowards(tile.tr.texCoords, tile.br.texCoords);
        }
    }
    kiln::V3F_C4B_T2F_Quad copy = tile;
    mirrorCopy(copy);

    const float stepX = _tileSize.width * (_mirrorMode == kMirrorHorizontal ? 2.0f : 1.0f) + _spacing.x;
    const float stepY = _tileSize.height * (_mirrorMode == kMirrorVertical ? 2.0f : 1.0f) + _spacing.y;
    size_t next = 0;
    for (int row = 0; row < _repetitionsY; ++row) {
        for (int column = 0; column < _repetitionsX; ++column) {
            const float x = static_cast<float>(column) * stepX;
            const float y = static_cast<float>(row) * stepY;
            kiln::V3F_C4B_T2F_Quad& cell = _quads[next++];
            cell = tile;
            shift(cell, x, y);
            if (!mirrored)
                continue;
            kiln::V3F_C4B_T2F_Quad& mirror = _quads[next++];
            mirror = copy;
            shift(mirror, _mirrorMode == kMirrorHorizontal ? x + _tileSize.width : x,
                _mirrorMode == kMirrorVertical ? y + _tileSize.height : y);
        }
    }

    std::vector<kiln::V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
    verts.reserve(_quads.size() * 4);
    indices.reserve(_quads.size() * 6);
    for (const kiln::V3F_C4B_T2F_Quad& quad : _quads) {
        const auto base = static_cast<unsigned short>(verts.size());
        verts.insert(verts.end(), { quad.tl, quad.bl, quad.tr, quad.br });
        indices.insert(indices.end(),
            { base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
                static_cast<unsigned short>(base + 3), static_cast<unsigned short>(base + 2),
                static_cast<unsigned short>(base + 1) });
    }
    _polyInfo.setTriangles(std::move(verts), std::move(indices));
}

void CVTiledSprite::updateColor()
{
    kiln::Sprite::updateColor();
    // Later rebuilds start from the tile quad, which must carry the same colour.
    if (_polyInfo.triangles.vertCount > 0) {
        const kiln::Color4B color = _polyInfo.triangles.verts[0].colors;
        for (kiln::V3F_C4B_T2F* corner : { &_quad.bl, &_quad.br, &_quad.tl, &_quad.tr })
            corner->colors = color;
        for (kiln::V3F_C4B_T2F_Quad& quad : _quads) {
            for (kiln::V3F_C4B_T2F* corner : { &quad.bl, &quad.br, &quad.tl, &quad.tr })
                corner->colors = color;
        }
    }
}

void CVTiledSprite::mirrorCopy(kiln::V3F_C4B_T2F_Quad& quad) const
{
    if (_mirrorMode == kMirrorHorizontal) {
        std::swap(quad.bl.texCoords, quad.br.texCoords);
        std::swap(quad.tl.texCoords, quad.tr.texCoords);
    } else if (_mirrorMode == kMirrorVertical) {
        std::swap(quad.bl.texCoords, quad.tl.texCoords);
        std::swap(quad.br.texCoords, quad.tr.texCoords);
    }
}

bool CVTiledSprite::tileCoversTexture() const
{
    if (!_texture)
        return true;
    const float factor = kiln::Director::getInstance()->getContentScaleFactor();
    float w = _rect.size.width * factor;
    float h = _rect.size.height * factor;
    if (_rectRotated)
        std::swap(w, h);
    return _rect.origin.x == 0 && _rect.origin.y == 0
        && std::fabs(w - static_cast<float>(_texture->getPixelsWide())) < 0.5f
        && std::fabs(h - static_cast<float>(_texture->getPixelsHigh())) < 0.5f;
}

} // namespace ostrel
