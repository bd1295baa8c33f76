// Matrix formulas, geometry helpers and colour conversions of the engine's value types.
#include "kiln/math/AffineTransform.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/MathUtil.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace kiln {
namespace {

void expectMatNear(const Mat4& a, const Mat4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
    }
}

TEST(Mat4, ProductAppliesRightOperandFirst)
{
    Mat4 translate;
    Mat4::createTranslation(10, 0, 0, &translate);
    Mat4 scale;
    Mat4::createScale(2, 2, 2, &scale);

    Vec3 p(1, 1, 0);
    (translate * scale).transformPoint(&p);
    EXPECT_EQ(p, Vec3(12, 2, 0)); // scaled to (2, 2), then moved by 10
    Vec3 q(1, 1, 0);
    (scale * translate).transformPoint(&q);
    EXPECT_EQ(q, Vec3(22, 2, 0));
    EXPECT_EQ(Mat4::IDENTITY * translate, translate);
    EXPECT_TRUE(Mat4().isIdentity());
}

TEST(Mat4, InverseOfRegularAndSingularMatrices)
{
    Mat4 m;
    Mat4::createRotationZ(0.7f, &m);
    m.translate(3, -4, 5);
    m.scale(2, 3, 4);
    Mat4 inv = m;
    ASSERT_TRUE(inv.inverse());
    expectMatNear(m * inv, Mat4::IDENTITY);

    Mat4 singular;
    singular.m[4] = singular.m[5] = singular.m[6] = singular.m[7] = 0; // zero second column
    const Mat4 before = singular;
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(std::memcmp(before.m, singular.m, sizeof(before.m)), 0);
}

TEST(Mat4, ProjectionsAndLookAt)
{
    Mat4 p;
    p.m[0] = 5;
    Mat4::createPerspective(180.0f, 1.5f, 1, 100, &p);
    EXPECT_TRUE(p.isIdentity());

    Mat4::createPerspective(60.0f, 2.0f, 1, 100, &p);
    const float f = 1.0f / std::tan(60.0f * 0.017453292f * 0.5f);
    EXPECT_FLOAT_EQ(p.m[0], f / 2.0f);
    EXPECT_FLOAT_EQ(p.m[5], f);
    EXPECT_FLOAT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -2.0f * 100 / 99);

    Mat4 o;
    Mat4::createOrthographicOffCenter(0, 100, 0, 50, -1, 1, &o);
    Vec3 corner(100, 50, 0);
    o.transformPoint(&corner);
    EXPECT_NEAR(corner.x, 1.0f, 1e-6);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6);

    Mat4 look;
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0), &look);
    Vec3 origin(0, 0, 0);
    look.transformPoint(&origin);
    EXPECT_NEAR(origin.z, -10.0f, 1e-5);
}

TEST(Mat4, RotationRoundTripsThroughDecompose)
{
    Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    q.normalize();
    Mat4 m;
    Mat4::createRotation(q, &m);
    m.m[12] = 7;
    Quaternion back;
    Vec3 scale;
    Vec3 translation;
    ASSERT_TRUE(m.decompose(&scale, &back, &translation));
    EXPECT_NEAR(back.x, q.x, 1e-5);
    EXPECT_NEAR(back.y, q.y, 1e-5);
    EXPECT_NEAR(back.z, q.z, 1e-5);
    EXPECT_NEAR(back.w, q.w, 1e-5);
    EXPECT_NEAR(scale.x, 1.0f, 1e-5);
    EXPECT_EQ(translation.x, 7.0f);

    Mat4 flat;
    Mat4::createScale(0, 1, 1, &flat);
    EXPECT_FALSE(flat.getRotation(&back));
}

TEST(Vec, NormalisationLeavesDegenerateVectors)
{
    Vec3 tiny(1e-38f, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny.x, 1e-38f);
    Vec3 v(3, 0, 4);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);

    Quaternion q(0, 0, 0, 2);
    q.normalize();
    EXPECT_EQ(q, Quaternion());
}

TEST(Vec2, LineIntersection)
{
    float s = -1;
    float t = -1;
    ASSERT_TRUE(Vec2::isLineIntersect({ 0, 0 }, { 2, 0 }, { 1, -1 }, { 1, 1 }, &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    s = t = 9;
    EXPECT_FALSE(Vec2::isLineIntersect({ 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, &s, &t)); // parallel
    EXPECT_FALSE(Vec2::isLineIntersect({ 1, 1 }, { 1, 1 }, { 0, 1 }, { 1, 0 }, &s, &t)); // a point
    EXPECT_EQ(s, 9);
    EXPECT_EQ(t, 9);
}

TEST(Vec2, RotationClampAndEquality)
{
    const Vec2 r = Vec2(1, 0).rotateByAngle(Vec2::ZERO, 3.14159265f / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6);
    EXPECT_NEAR(r.y, 1.0f, 1e-6);

    EXPECT_EQ(Vec2(2, -1).getClampPoint({ 1, 1 }, { 0, 0 }), Vec2(1, 0));
    EXPECT_EQ(Vec2(2, -1).getClampPoint({ 0, 0 }, { 1, 1 }), Vec2(1, 0));

    EXPECT_TRUE(Vec2(1, 1).equals(Vec2(1 + 1e-8f, 1)));
    EXPECT_FALSE(Vec2(1, 1).equals(Vec2(1.001f, 1)));
}

TEST(Rect, ContainsUnionAndSize)
{
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.containsPoint({ 10, 5 }));
    EXPECT_TRUE(r.containsPoint({ 0, 0 }));
    EXPECT_FALSE(r.containsPoint({ 10.01f, 2 }));
    EXPECT_EQ(r.unionWithRect(Rect(-2, 3, 4, 10)), Rect(-2, 0, 12, 13));
    EXPECT_EQ(Size(10, 4) / 2, Size(5, 2));
    EXPECT_TRUE(Rect(0, 0, 1, 1).equals(Rect(1e-8f, 0, 1, 1)));
}

TEST(MathUtil, NextPowerOfTwo)
{
    struct Case {
        uint32_t in;
        uint32_t out;
    };
    for (const Case c :
        { Case { 100, 128 }, { 128, 128 }, { 1, 1 }, { 0, 0 }, { 3, 4 }, { 1u << 31, 1u << 31 } }) {
        EXPECT_EQ(nextPowerOfTwo(c.in), c.out) << c.in;
    }
}

TEST(Color, ConversionsTruncateAndMixedComparisonsConvertTheRightOperand)
{
    const Color4F almost(0.999f, 0.999f, 0.999f, 1.0f);
    EXPECT_EQ(Color4B(almost), Color4B(254, 254, 254, 255));
    EXPECT_NE(Color4B(255, 255, 255, 255), almost);
    EXPECT_EQ(Color4B(255, 255, 255, 255), Color4F(1, 1, 1, 1));
    EXPECT_EQ(Color4F(1, 1, 1, 1), Color4B(255, 255, 255, 255));
    EXPECT_EQ(Color4F(Color4B(51, 0, 255, 0)), Color4F(0.2f, 0, 1, 0));
    EXPECT_EQ(Color4F(Color3B(255, 0, 0), 0.5f), Color4F(1, 0, 0, 0.5f));
    EXPECT_EQ(Color4B(Color3B(1, 2, 3), 4), Color4B(1, 2, 3, 4));
}

TEST(Vertex, LayoutMatchesTheGpuFormat)
{
    EXPECT_EQ(offsetof(V3F_C4B_T2F, colors), 12u);
    EXPECT_EQ(offsetof(V3F_C4B_T2F, texCoords), 16u);
    EXPECT_EQ(offsetof(V3F_C4B_T2F_Quad, br), 72u);
}

TEST(AffineTransform, ConcatInvertAndBox)
{
    Mat4 m;
    Mat4::createRotationZ(0.5f, &m);
    m.m[12] = 3;
    m.m[13] = 4;
    const AffineTransform t = AffineTransform::fromMat4(m);
    const AffineTransform id = t.concat(t.invert());
    EXPECT_NEAR(id.a, 1, 1e-5);
    EXPECT_NEAR(id.b, 0, 1e-5);
    EXPECT_NEAR(id.tx, 0, 1e-5);
    EXPECT_NEAR(id.ty, 0, 1e-5);

    const Rect box = AffineTransform { 1, 0, 0, 1, 5, 6 }.apply(Rect(0, 0, 2, 3));
    EXPECT_EQ(box, Rect(5, 6, 2, 3));
}

} // namespace
} // namespace kiln
