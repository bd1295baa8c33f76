#pragma once

#include "kiln/math/Mat4.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vec2.h"

namespace kiln {

// 2D affine transform: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static const AffineTransform IDENTITY;

    // a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13].
    static AffineTransform fromMat4(const Mat4& m)
    {
        return { m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13] };
    }

    Vec2 apply(const Vec2& p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // The smallest axis-aligned rectangle holding the four mapped corners.
    Rect apply(const Rect& r) const;
    // This transform first, then `t2`.
    AffineTransform concat(const AffineTransform& t2) const;
    // Divides by the determinant without checking it (callers keep transforms invertible).
    AffineTransform invert() const;

    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

} // namespace kiln
