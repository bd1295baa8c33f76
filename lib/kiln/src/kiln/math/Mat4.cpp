#include "kiln/math/Mat4.h"

#include "kiln/math/MathUtil.h"

#include <cmath>
#include <cstring>

namespace kiln {

namespace {
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
constexpr float kZero[16] = {};
constexpr float kHalfPi = 1.57079632679489661923f;

// The twelve 2x2 minors of the top (a) and bottom (b) halves behind the determinant and the inverse.
struct Minors {
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;
};

Minors minors(const float* m)
{
    return { m[0] * m[5] - m[1] * m[4], m[0] * m[6] - m[2] * m[4], m[0] * m[7] - m[3] * m[4],
        m[1] * m[6] - m[2] * m[5], m[1] * m[7] - m[3] * m[5], m[2] * m[7] - m[3] * m[6],
        m[8] * m[13] - m[9] * m[12], m[8] * m[14] - m[10] * m[12], m[8] * m[15] - m[11] * m[12],
        m[9] * m[14] - m[10] * m[13], m[9] * m[15] - m[11] * m[13], m[10] * m[15] - m[11] * m[14] };
}
} // namespace

const Mat4 Mat4::IDENTITY(kIdentity);
const Mat4 Mat4::ZERO(kZero);

Mat4::Mat4()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
    float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    // Arguments are given row by row; storage is column-major.
    m[0] = m11;
    m[1] = m21;
    m[2] = m31;
    m[3] = m41;
    m[4] = m12;
    m[5] = m22;
    m[6] = m32;
    m[7] = m42;
    m[8] = m13;
    m[9] = m23;
    m[10] = m33;
    m[11] = m43;
    m[12] = m14;
    m[13] = m24;
    m[14] = m34;
    m[15] = m44;
}

Mat4::Mat4(const float* elements)
{
    set(elements);
}

void Mat4::set(const float* elements)
{
    std::memcpy(m, elements, sizeof(m));
}

void Mat4::setIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

bool Mat4::isIdentity() const
{
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

bool Mat4::operator==(const Mat4& o) const
{
    for (int i = 0; i < 16; ++i) {
        if (m[i] != o.m[i]) {
            return false;
        }
    }
    return true;
}

void Mat4::createOrthographicOffCenter(
    float left, float right, float bottom, float top, float zNear, float zFar, Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst)
{
    const float theta = fieldOfView * kRadiansPerDegree * 0.5f;
    if (std::fabs(std::fmod(theta, kHalfPi)) < MATH_FLOAT_SMALL) {
        dst->setIdentity();
        return;
    }
    const float f = 1.0f / std::tan(theta);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = f / aspectRatio;
    dst->m[5] = f;
    dst->m[10] = -(zFar + zNear) / (zFar - zNear);
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear / (zFar - zNear);
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    Vec3 u = up;
    u.normalize();
    Vec3 z = eye - target;
    z.normalize();
    Vec3 x = Vec3::cross(u, z);
    x.normalize();
    Vec3 y = Vec3::cross(z, x);
    y.normalize();

    dst->m[0] = x.x;
    dst->m[1] = y.x;
    dst->m[2] = z.x;
    dst->m[3] = 0.0f;
    dst->m[4] = x.y;
    dst->m[5] = y.y;
    dst->m[6] = z.y;
    dst->m[7] = 0.0f;
    dst->m[8] = x.z;
    dst->m[9] = y.z;
    dst->m[10] = z.z;
    dst->m[11] = 0.0f;
    dst->m[12] = -x.dot(eye);
    dst->m[13] = -y.dot(eye);
    dst->m[14] = -z.dot(eye);
    dst->m[15] = 1.0f;
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
    float upX, float upY, float upZ, Mat4* dst)
{
    createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ), dst);
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx2 = q.x * x2;
    const float yy2 = q.y * y2;
    const float zz2 = q.z * z2;
    const float xy2 = q.x * y2;
    const float xz2 = q.x * z2;
    const float yz2 = q.y * z2;
    const float wx2 = q.w * x2;
    const float wy2 = q.w * y2;
    const float wz2 = q.w * z2;

    dst->m[0] = 1.0f - yy2 - zz2;
    dst->m[1] = xy2 + wz2;
    dst->m[2] = xz2 - wy2;
    dst->m[3] = 0.0f;
    dst->m[4] = xy2 - wz2;
    dst->m[5] = 1.0f - xx2 - zz2;
    dst->m[6] = yz2 + wx2;
    dst->m[7] = 0.0f;
    dst->m[8] = xz2 + wy2;
    dst->m[9] = yz2 - wx2;
    dst->m[10] = 1.0f - xx2 - yy2;
    dst->m[11] = 0.0f;
    dst->m[12] = 0.0f;
    dst->m[13] = 0.0f;
    dst->m[14] = 0.0f;
    dst->m[15] = 1.0f;
}

void Mat4::createRotationZ(float angle, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst)
{
    float product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            product[c * 4 + r] = a.m[0 * 4 + r] * b.m[c * 4 + 0] + a.m[1 * 4 + r] * b.m[c * 4 + 1]
                + a.m[2 * 4 + r] * b.m[c * 4 + 2] + a.m[3 * 4 + r] * b.m[c * 4 + 3];
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(const Mat4& a, float scalar, Mat4* dst)
{
    for (int i = 0; i < 16; ++i) {
        dst->m[i] = a.m[i] * scalar;
    }
}

float Mat4::determinant() const
{
    const Minors n = minors(m);
    return n.a0 * n.b5 - n.a1 * n.b4 + n.a2 * n.b3 + n.a3 * n.b2 - n.a4 * n.b1 + n.a5 * n.b0;
}

bool Mat4::inverse()
{
    const Minors n = minors(m);
    const float a0 = n.a0, a1 = n.a1, a2 = n.a2, a3 = n.a3, a4 = n.a4, a5 = n.a5;
    const float b0 = n.b0, b1 = n.b1, b2 = n.b2, b3 = n.b3, b4 = n.b4, b5 = n.b5;

    const float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    if (std::fabs(det) <= MATH_TOLERANCE) {
        return false;
    }

    Mat4 inv;
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;

    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;

    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;

    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;

    multiply(inv, 1.0f / det, this);
    return true;
}

void Mat4::transpose()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = r + 1; c < 4; ++c) {
            const float t = m[c * 4 + r];
            m[c * 4 + r] = m[r * 4 + c];
            m[r * 4 + c] = t;
        }
    }
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const
{
    if (translation) {
        translation->set(m[12], m[13], m[14]);
    }
    if (!scale && !rotation) {
        return true;
    }

    Vec3 xaxis(m[0], m[1], m[2]);
    const float scaleX = xaxis.length();
    Vec3 yaxis(m[4], m[5], m[6]);
    const float scaleY = yaxis.length();
    Vec3 zaxis(m[8], m[9], m[10]);
    float scaleZ = zaxis.length();
    if (determinant() < 0) {
        scaleZ = -scaleZ;
    }
    if (scale) {
        scale->set(scaleX, scaleY, scaleZ);
    }
    if (!rotation) {
        return true;
    }
    if (std::fabs(scaleX) < MATH_TOLERANCE || std::fabs(scaleY) < MATH_TOLERANCE
        || std::fabs(scaleZ) < MATH_TOLERANCE) {
        return false;
    }

    // Columns of the rotation: R_rc with c the column.
    const float r00 = xaxis.x / scaleX, r10 = xaxis.y / scaleX, r20 = xaxis.z / scaleX;
    const float r01 = yaxis.x / scaleY, r11 = yaxis.y / scaleY, r21 = yaxis.z / scaleY;
    const float r02 = zaxis.x / scaleZ, r12 = zaxis.y / scaleZ, r22 = zaxis.z / scaleZ;

    const float trace = r00 + r11 + r22 + 1.0f;
    if (trace > MATH_FLOAT_SMALL) {
        const float s = 0.5f / std::sqrt(trace);
        rotation->w = 0.25f / s;
        rotation->x = (r21 - r12) * s;
        rotation->y = (r02 - r20) * s;
        rotation->z = (r10 - r01) * s;
    } else if (r00 > r11 && r00 > r22) {
        const float s = 0.5f / std::sqrt(1.0f + r00 - r11 - r22);
        rotation->w = (r21 - r12) * s;
        rotation->x = 0.25f / s;
        rotation->y = (r10 + r01) * s;
        rotation->z = (r02 + r20) * s;
    } else if (r11 > r22) {
        const float s = 0.5f / std::sqrt(1.0f + r11 - r00 - r22);
        rotation->w = (r02 - r20) * s;
        rotation->x = (r10 + r01) * s;
        rotation->y = 0.25f / s;
        rotation->z = (r12 + r21) * s;
    } else {
        const float s = 0.5f / std::sqrt(1.0f + r22 - r00 - r11);
        rotation->w = (r10 - r01) * s;
        rotation->x = (r02 + r20) * s;
        rotation->y = (r12 + r21) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::scale(float x, float y, float z)
{
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

Vec3 Mat4::transformVector(float x, float y, float z, float w) const
{
    return { m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
        m[2] * x + m[6] * y + m[10] * z + m[14] * w };
}

Vec4 Mat4::transformVector(const Vec4& v) const
{
    return { m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
        m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
        m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w };
}

} // namespace kiln
