#pragma once

#include "kiln/math/Vec3.h"

namespace kiln {

// A plane given by its normal and its distance from the origin; default normal (0, 0, 1).
class Plane {
public:
    Plane() = default;
    Plane(const Vec3& normal, float distance)
        : _normal(normal)
        , _dist(distance)
    {
    }

    const Vec3& getNormal() const { return _normal; }
    float getDist() const { return _dist; }
    // Signed distance of a point from the plane.
    float dist2Plane(const Vec3& p) const { return _normal.dot(p) + _dist; }

private:
    Vec3 _normal { 0.0f, 0.0f, 1.0f };
    float _dist = 0.0f;
};

} // namespace kiln
