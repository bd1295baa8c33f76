#include "kiln/math/AffineTransform.h"

#include <algorithm>

namespace kiln {

const AffineTransform AffineTransform::IDENTITY {};

Rect AffineTransform::apply(const Rect& r) const
{
    const float top = r.getMinY();
    const float left = r.getMinX();
    const float right = r.getMaxX();
    const float bottom = r.getMaxY();
    const Vec2 tl = apply(Vec2(left, top));
    const Vec2 tr = apply(Vec2(right, top));
    const Vec2 bl = apply(Vec2(left, bottom));
    const Vec2 br = apply(Vec2(right, bottom));
    const float minX = std::min({ tl.x, tr.x, bl.x, br.x });
    const float maxX = std::max({ tl.x, tr.x, bl.x, br.x });
    const float minY = std::min({ tl.y, tr.y, bl.y, br.y });
    const float maxY = std::max({ tl.y, tr.y, bl.y, br.y });
    return { minX, minY, maxX - minX, maxY - minY };
}

AffineTransform AffineTransform::concat(const AffineTransform& t2) const
{
    return { a * t2.a + b * t2.c, a * t2.b + b * t2.d, c * t2.a + d * t2.c, c * t2.b + d * t2.d,
        tx * t2.a + ty * t2.c + t2.tx, tx * t2.b + ty * t2.d + t2.ty };
}

AffineTransform AffineTransform::invert() const
{
    const float k = 1.0f / (a * d - b * c);
    return { k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty) };
}

} // namespace kiln
