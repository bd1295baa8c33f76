#pragma once

#include "kiln/2d/Sprite.h"

#include <vector>

namespace ostrel {

// A sprite whose image is repeated on a grid of repetitionsX x repetitionsY tiles, with
// optional spacing between tiles and optional mirroring (each cell then holds the tile
// and a mirrored copy beside or above it), drawn as one command of several quads.
//
// The content size is always the tiled size of the tile size. The setters compute it
// from the tile; setTextureRect makes the tile the texture rectangle again; an outside
// setContentSize (a layout's, for instance) gives the size of the whole grid, from which
// the tile size is derived. Repetitions below 1 count as 1. Main thread only; not for
// sprite batch nodes.
class CVTiledSprite : public kiln::Sprite {
public:
    enum MirrorMode { kMirrorNone = 0, kMirrorHorizontal = 1, kMirrorVertical = 2 };

    static CVTiledSprite* create();
    static CVTiledSprite* create(const std::string& filename);

    void setRepetitionsX(int repetitions);
    void setRepetitionsY(int repetitions);
    void setSpacing(float x, float y);
    void setMirrorMode(int mode);

    int getRepetitionsX() const { return _repetitionsX; }
    int getRepetitionsY() const { return _repetitionsY; }
    kiln::Vec2 getSpacing() const { return _spacing; }
    int getMirrorMode() const { return _mirrorMode; }
    const kiln::Size& getTileSize() const { return _tileSize; }
    // Quads drawn: one per tile and copy; none while the tile has no area.
    int getQuadCount() const { return _quadCount; }
    const std::vector<kiln::V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

    // The size of the whole grid for tiles of `tile`.
    kiln::Size tiledSize(const kiln::Size& tile) const;

    void setContentSize(const kiln::Size& size) override;
    using kiln::Sprite::setTextureRect;
    void setTextureRect(const kiln::Rect& rect, bool rotated, const kiln::Size& untrimmedSize) override;

protected:
    CVTiledSprite() = default;
    void updatePoly() override;
    void updateColor() override;

private:
    void applyTiledSize();
    void mirrorCopy(kiln::V3F_C4B_T2F_Quad& quad) const;
    bool tileCoversTexture() const;

    std::vector<kiln::V3F_C4B_T2F_Quad> _quads;
    kiln::Size _tileSize;
    kiln::Vec2 _spacing;
    int _quadCount = 0;
    int _repetitionsX = 1;
    int _repetitionsY = 1;
    int _mirrorMode = kMirrorNone;
};

} // namespace ostrel
