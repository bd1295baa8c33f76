#include "kiln/math/Rect.h"

#include <algorithm>

namespace kiln {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::containsPoint(const Vec2& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const
{
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY()
        || other.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& other) const
{
    const float x = std::min(origin.x, other.origin.x);
    const float y = std::min(origin.y, other.origin.y);
    const float right = std::max(origin.x + size.width, other.origin.x + other.size.width);
    const float top = std::max(origin.y + size.height, other.origin.y + other.size.height);
    return { x, y, right - x, top - y };
}

} // namespace kiln
