// Node transforms and coordinate conversion.
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln {
namespace {

class TransformTest : public test::EngineTest { };

Vec2 apply(const Mat4& m, Vec2 p)
{
    const Vec3 r = m.transformVector(p.x, p.y, 0, 1);
    return { r.x, r.y };
}

void expectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(TransformTest, AnchorPositionAndIgnoredAnchor)
{
    Node* node = Node::create();
    node->setAnchorPoint({ 0.5f, 0.5f });
    node->setContentSize({ 100, 50 });
    node->setPosition(10, 20);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { -40, -5 });
    expectNear(apply(node->getNodeToParentTransform(), { 50, 25 }), { 10, 20 });
    node->setIgnoreAnchorPointForPosition(true);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 10, 20 });
}

TEST_F(TransformTest, RotationTurnsClockwise)
{
    Node* node = Node::create();
    node->setRotation(90);
    expectNear(apply(node->getNodeToParentTransform(), { 1, 0 }), { 0, -1 });
    expectNear(node->convertToWorldSpace({ 1, 0 }), { 0, -1 });
    expectNear(node->convertToNodeSpace({ 0, -1 }), { 1, 0 });
}

TEST_F(TransformTest, BoundingBoxOfRotatedNode)
{
    Node* node = Node::create();
    node->setContentSize({ 10, 10 });
    node->setRotation(45);
    EXPECT_NEAR(node->getBoundingBox().size.width, 14.1421f, 1e-3f);
}

TEST_F(TransformTest, SkewRotationKeepsZOutOfTheQuaternion)
{
    Node* node = Node::create();
    node->setRotationSkewX(30);
    node->setRotationSkewY(0);
    const Quaternion q = node->getRotationQuat();
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    // The skew angle tilts the Y axis by 30 degrees clockwise; the X axis stays.
    expectNear(apply(node->getNodeToParentTransform(), { 1, 0 }), { 1, 0 });
    expectNear(
        apply(node->getNodeToParentTransform(), { 0, 1 }), { std::sin(0.5235988f), std::cos(0.5235988f) });

    node->setRotation(90);
    EXPECT_NE(node->getRotationQuat().z, 0.0f);
    node->setRotationQuat(node->getRotationQuat());
    EXPECT_NEAR(node->getRotation(), 90.0f, 1e-3f);
}

TEST_F(TransformTest, ScaleSettersAndParentChain)
{
    Node* node = Node::create();
    node->setScale(2.0f);
    EXPECT_EQ(node->getScaleZ(), 2.0f);
    node->setScale(3.0f, 4.0f);
    EXPECT_EQ(node->getScaleZ(), 2.0f);

    Node* parent = Node::create();
    parent->setPosition(100, 0);
    parent->addChild(node);
    expectNear(node->convertToWorldSpace({ 1, 1 }), { 103, 4 });
    expectNear(node->convertToNodeSpace({ 103, 4 }), { 1, 1 });
    expectNear(apply(node->getNodeToParentTransform(parent), { 1, 1 }), { 3, 4 });

    // Without a parent the world matrices are the node's own.
    Node* lone = Node::create();
    lone->setPosition(5, 6);
    EXPECT_EQ(lone->getNodeToWorldTransform(), lone->getNodeToParentTransform());
}

TEST_F(TransformTest, AdditionalTransformAndExplicitMatrix)
{
    Node* node = Node::create();
    Mat4 shift;
    Mat4::createTranslation(5, 0, 0, &shift);
    node->setAdditionalTransform(&shift);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 5, 0 });
    node->setAdditionalTransform(nullptr);
    // Removing the additional matrix keeps the combined one until the placement changes.
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 5, 0 });
    node->setPosition(1, 1);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 1, 1 });

    Mat4 given;
    Mat4::createTranslation(50, 50, 0, &given);
    node->setNodeToParentTransform(given);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 50, 50 });
    node->setPosition(2, 2);
    expectNear(apply(node->getNodeToParentTransform(), { 0, 0 }), { 2, 2 });
}

} // namespace
} // namespace kiln
