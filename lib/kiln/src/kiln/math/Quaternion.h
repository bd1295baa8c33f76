#pragma once

namespace kiln {

// Rotation as a quaternion (x, y, z, w); the default is the identity (0, 0, 0, 1).
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww)
        : x(xx)
        , y(yy)
        , z(zz)
        , w(ww)
    {
    }

    static const Quaternion ZERO;
    static Quaternion identity() { return {}; }

    // Leaves the quaternion unchanged when its length is 1 or below 1e-6.
    void normalize();

    constexpr bool operator==(const Quaternion& o) const
    {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

} // namespace kiln
