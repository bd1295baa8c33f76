#pragma once

#include "kiln/math/Quaternion.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"

namespace kiln {

// 4x4 float matrix, column-major: m[0..3] is the first column and the translation sits
// in m[12], m[13], m[14]. The product a * b applied to a point applies b first.
// A default-constructed matrix is the identity. A plain value type.
class Mat4 {
public:
    float m[16];

    Mat4();
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
        float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    explicit Mat4(const float* elements);

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;

    static void createOrthographicOffCenter(
        float left, float right, float bottom, float top, float zNear, float zFar, Mat4* dst);
    // A half angle that is a multiple of 90 degrees (within 1e-6 rad) gives the identity.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
        float upX, float upY, float upZ, Mat4* dst);
    // The quaternion is used as it is, not normalised.
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst);

    // dst = a * b; dst may alias a or b.
    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);
    static void multiply(const Mat4& a, float scalar, Mat4* dst);
    void multiply(const Mat4& b) { multiply(*this, b, this); }
    void multiply(float scalar) { multiply(*this, scalar, this); }

    bool isIdentity() const;
    void setIdentity();
    void set(const float* elements);

    float determinant() const;
    // False (matrix unchanged) when |det| <= MATH_TOLERANCE.
    bool inverse();
    Mat4 getInversed() const
    {
        Mat4 copy(*this);
        copy.inverse();
        return copy;
    }
    void transpose();
    Mat4 getTransposed() const
    {
        Mat4 copy(*this);
        copy.transpose();
        return copy;
    }

    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }
    void getTranslation(Vec3* translation) const { decompose(nullptr, nullptr, translation); }
    void getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }

    void translate(float x, float y, float z);
    void scale(float x, float y, float z);

    // (x, y, z, w) mapped by the matrix; the first three rows.
    Vec3 transformVector(float x, float y, float z, float w) const;
    void transformVector(float x, float y, float z, float w, Vec3* dst) const
    {
        *dst = transformVector(x, y, z, w);
    }
    void transformVector(Vec4* vector) const { *vector = transformVector(*vector); }
    Vec4 transformVector(const Vec4& v) const;
    void transformVector(const Vec4& v, Vec4* dst) const { *dst = transformVector(v); }
    // The point with w = 1, written back.
    void transformPoint(Vec3* point) const { *point = transformVector(point->x, point->y, point->z, 1.0f); }
    void transformPoint(const Vec3& point, Vec3* dst) const
    {
        *dst = transformVector(point.x, point.y, point.z, 1.0f);
    }

    Mat4 operator*(const Mat4& b) const
    {
        Mat4 r(*this);
        r.multiply(b);
        return r;
    }
    Mat4& operator*=(const Mat4& b)
    {
        multiply(b);
        return *this;
    }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }
};

} // namespace kiln
