#pragma once

#include <cstdint>

namespace kiln {

// Lengths and determinants at or below this are taken as zero.
constexpr float MATH_TOLERANCE = 2e-37f;
// Quaternion normalisation and the degenerate-angle test of perspective projections.
constexpr float MATH_FLOAT_SMALL = 1.0e-6f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

constexpr float degreesToRadians(float degrees)
{
    return degrees * kRadiansPerDegree;
}
constexpr float radiansToDegrees(float radians)
{
    return radians * kDegreesPerRadian;
}

// Smallest power of two not below x, for 1 <= x <= 2^31; 0 gives 0.
constexpr uint32_t nextPowerOfTwo(uint32_t x)
{
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

} // namespace kiln
