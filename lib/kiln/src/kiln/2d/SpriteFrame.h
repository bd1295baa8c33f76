#pragma once

#include "kiln/2d/PolygonInfo.h"
#include "kiln/base/Clonable.h"
#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {

class Texture2D;

// A rectangle of a texture plus what a sprite needs to show it as the untrimmed image it
// was cut from: the trim offset (centre of the trimmed image relative to the centre of
// the untrimmed one), the untrimmed size, whether the rectangle is stored turned by 90
// degrees, and optionally an anchor point and polygon triangles. Sizes exist in pixels and
// in points (pixels / the director's content scale factor at the time they are set).
// A frame may name its image instead of holding a texture; the texture is then loaded
// through the texture cache on each request and not kept.
// Reference counted; main thread only.
class SpriteFrame : public Ref, public Clonable {
public:
    // A frame of the named image; returned even when the file does not exist.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // Rect in points.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // Rect, offset and untrimmed size in pixels.
    static SpriteFrame* createWithTexture(
        Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(
        Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    // False, storing nothing, when the file does not exist.
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
        const Vec2& offset, const Size& originalSize);

    // A new autoreleased frame of the same texture, geometry and polygon; the anchor point
    // and the texture file name are not copied.
    SpriteFrame* clone() const override;

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSize() const { return _untrimmedSize; }
    void setOriginalSize(const Size& size);
    const Size& getOriginalSizeInPixels() const { return _untrimmedSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels);

    // The held texture, else the one the texture cache loads for the file name, else null.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    // NaN components mean "no anchor point".
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
    bool hasAnchorPoint() const;

    // Stores a deep copy.
    void setPolygonInfo(const PolygonInfo& polygonInfo) { _polygonInfo = polygonInfo; }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    bool hasPolygonInfo() const { return _polygonInfo.triangles.vertCount != 0; }

    std::string getDescription() const;

private:
    static float contentScaleFactor();

    Vec2 _offset;
    Vec2 _anchorPoint;
    Size _untrimmedSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _untrimmedSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
    PolygonInfo _polygonInfo;
};

} // namespace kiln
