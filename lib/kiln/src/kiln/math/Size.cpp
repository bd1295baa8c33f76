#include "kiln/math/Size.h"

#include "kiln/math/Vec2.h"

#include <cfloat>
#include <cmath>

namespace kiln {

const Size Size::ZERO(0.0f, 0.0f);

Size::Size(const Vec2& point)
    : width(point.x)
    , height(point.y)
{
}

bool Size::equals(const Size& other) const
{
    return std::fabs(width - other.width) < FLT_EPSILON && std::fabs(height - other.height) < FLT_EPSILON;
}

} // namespace kiln
