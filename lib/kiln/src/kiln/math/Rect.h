#pragma once

#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

namespace kiln {

// Axis-aligned rectangle: origin (bottom-left) and size. A plain value type.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : origin(x, y)
        , size(width, height)
    {
    }
    constexpr Rect(const Vec2& pos, const Size& dimension)
        : origin(pos)
        , size(dimension)
    {
    }

    static const Rect ZERO;

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Origin and size each equal within FLT_EPSILON per component.
    bool equals(const Rect& other) const { return origin.equals(other.origin) && size.equals(other.size); }
    // Borders included.
    bool containsPoint(const Vec2& point) const;
    bool intersectsRect(const Rect& other) const;
    // Smallest rectangle holding both; negative sizes are used as they are.
    Rect unionWithRect(const Rect& other) const;

    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace kiln
