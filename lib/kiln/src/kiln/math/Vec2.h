#pragma once

#include <cmath>

namespace kiln {

class Size;

// 2D point or vector with float components. A plain value type.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy)
        : x(xx)
        , y(yy)
    {
    }
    explicit Vec2(const Size& size);

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;

    constexpr bool isZero() const { return x == 0.0f && y == 0.0f; }
    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& other) const { return (*this - other).length(); }
    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }
    Vec2 getNormalized() const;

    // Both components differ by less than FLT_EPSILON.
    bool equals(const Vec2& other) const;
    bool fuzzyEquals(const Vec2& other, float variance) const;

    // Counter-clockwise turn about the pivot by an angle in radians.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    // Each component clamped into [min, max] of the same component; swapped bounds are put right first.
    Vec2 getClampPoint(const Vec2& minPoint, const Vec2& maxPoint) const;

    // Crossing of the unbounded lines AB and CD: A + S(B - A) = C + T(D - C). False when a
    // line is given by two equal points or the lines are parallel; S and T are then untouched.
    static bool isLineIntersect(
        const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr, float* T = nullptr);

    constexpr Vec2 operator+(const Vec2& o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(const Vec2& o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator-() const { return { -x, -y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

constexpr Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

using Point = Vec2;

} // namespace kiln
