#include "kiln/math/Vec2.h"

#include "kiln/math/Size.h"

#include <algorithm>
#include <cfloat>

namespace kiln {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);

Vec2::Vec2(const Size& size)
    : x(size.width)
    , y(size.height)
{
}

Vec2 Vec2::getNormalized() const
{
    const float n = length();
    if (n < 2e-37f) {
        return *this;
    }
    return { x / n, y / n };
}

bool Vec2::equals(const Vec2& other) const
{
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& other, float variance) const
{
    return x - variance <= other.x && other.x <= x + variance && y - variance <= other.y
        && other.y <= y + variance;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return { pivot.x + dx * c - dy * s, pivot.y + dy * c + dx * s };
}

Vec2 Vec2::getClampPoint(const Vec2& minPoint, const Vec2& maxPoint) const
{
    auto clampOne = [](float v, float lo, float hi) {
        if (lo > hi) {
            std::swap(lo, hi);
        }
        return v < lo ? lo : (v > hi ? hi : v);
    };
    return { clampOne(x, minPoint.x, maxPoint.x), clampOne(y, minPoint.y, maxPoint.y) };
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float denom = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
    if (denom == 0.0f) {
        return false;
    }
    if (S) {
        *S = ((A.y - C.y) * (D.x - C.x) - (A.x - C.x) * (D.y - C.y)) / denom;
    }
    if (T) {
        *T = ((A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y)) / denom;
    }
    return true;
}

} // namespace kiln
