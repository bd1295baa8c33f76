#include "kiln/math/Quaternion.h"

#include "kiln/math/MathUtil.h"

#include <cmath>

namespace kiln {

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

void Quaternion::normalize()
{
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) {
        return;
    }
    n = std::sqrt(n);
    if (n < MATH_FLOAT_SMALL) {
        return;
    }
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

} // namespace kiln
