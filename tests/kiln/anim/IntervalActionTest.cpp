// Interval actions that change one node property: stacking moves, shortest turns, scale
// factors, blinking, fades and their reverses, curves and tints.
#include "RunningNodeTest.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

class IntervalActionTest : public test::RunningNodeTest { };

TEST_F(IntervalActionTest, MovesStackAndReverse)
{
    node->setPosition(10.0f, 20.0f);
    node->runAction(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    node->runAction(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    frame(0.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 210.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A move stacks with whatever else moves the node in between.
    MoveTo* moveTo = MoveTo::create(1.0f, Vec2(0.0f, 0.0f));
    moveTo->startWithTarget(node);
    moveTo->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 105.0f);
    node->setPositionY(node->getPositionY() + 50.0f);
    moveTo->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.0f);
    EXPECT_EQ(moveTo->reverse(), nullptr);

    MoveBy* back = MoveBy::create(1.0f, Vec3(3.0f, 4.0f, 5.0f))->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_EQ(node->getPosition3D(), Vec3(-3.0f, 46.0f, -5.0f));
}

TEST_F(IntervalActionTest, RotateToTakesTheShorterTurn)
{
    struct Case {
        float start, destination, atHalf, atEnd;
    } cases[] = {
        { 350.0f, 10.0f, 360.0f, 370.0f },
        { 10.0f, 350.0f, 0.0f, -10.0f },
        { -370.0f, 0.0f, -5.0f, 0.0f },
        { 720.0f, 90.0f, 45.0f, 90.0f },
    };
    for (const Case& c : cases) {
        node->setRotation(c.start);
        RotateTo* rotate = RotateTo::create(1.0f, c.destination);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.atHalf) << c.start << " -> " << c.destination;
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotation(), c.atEnd) << c.start << " -> " << c.destination;
    }

    node->setRotation(30.0f);
    RotateBy* by = RotateBy::create(1.0f, 90.0f, 45.0f);
    RotateBy* back = by->reverse();
    by->startWithTarget(node);
    by->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 120.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 75.0f);
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30.0f);
}

TEST_F(IntervalActionTest, ScaleSkewAndResize)
{
    node->setScale(1.5f);
    ScaleBy* by = ScaleBy::create(1.0f, 2.0f);
    by->startWithTarget(node);
    by->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    ScaleBy* back = by->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);

    ScaleTo* to = ScaleTo::create(1.0f, 0.5f, 4.0f);
    to->startWithTarget(node);
    to->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.75f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.25f);

    // Skew x is normalised modulo 180, y modulo 360.
    node->setSkewX(190.0f);
    node->setSkewY(370.0f);
    SkewTo* skew = SkewTo::create(1.0f, 0.0f, 0.0f);
    skew->startWithTarget(node);
    skew->update(0.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 10.0f);
    skew->update(1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 0.0f);

    node->setContentSize(Size(10.0f, 20.0f));
    ResizeTo* resize = ResizeTo::create(1.0f, Size(30.0f, 0.0f));
    resize->startWithTarget(node);
    resize->update(0.5f);
    EXPECT_EQ(node->getContentSize(), Size(20.0f, 10.0f));
}

TEST_F(IntervalActionTest, BlinkShowsTheSecondHalfOfEachSliceAndRestores)
{
    node->setVisible(true);
    Blink* blink = Blink::create(3.0f, 3);
    blink->startWithTarget(node);
    blink->step(0.0f);
    blink->step(0.25f);
    for (int second = 0; second < 3; ++second) {
        EXPECT_FALSE(node->isVisible()) << blink->getElapsed();
        blink->step(0.5f);
        EXPECT_TRUE(node->isVisible()) << blink->getElapsed();
        blink->step(0.5f);
    }
    EXPECT_TRUE(blink->isDone());

    Blink* stopped = Blink::create(3.0f, 3);
    stopped->startWithTarget(node);
    stopped->update(0.1f);
    EXPECT_FALSE(node->isVisible());
    stopped->stop();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(stopped->getTarget(), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(Blink::create(1.0f, -1), nullptr);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Blink::initWithDuration error:blinks should be >= 0"),
        std::string::npos);
}

TEST_F(IntervalActionTest, FadesAndTheirReverses)
{
    node->setOpacity(128);
    FadeToCurrentOpacity* current = FadeToCurrentOpacity::create(1.0f);
    current->startWithTarget(node);
    current->update(0.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    current->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 64);
    current->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 128);

    // FadeIn then its reverse: back to the opacity the FadeIn started from.
    node->setOpacity(40);
    FadeIn* in = FadeIn::create(1.0f);
    FadeTo* out = in->reverse();
    ASSERT_NE(dynamic_cast<FadeOut*>(out), nullptr);
    in->startWithTarget(node);
    in->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    // The reversed fade keeps its original alive: the link is still valid after the pool
    // has dropped the original.
    out->retain();
    drainPool();
    out->startWithTarget(node);
    out->update(1.0f);
    EXPECT_EQ(node->getOpacity(), 40);
    out->release();

    // Unlinked fades go to 255 and 0.
    FadeOut* plainOut = FadeOut::create(1.0f);
    plainOut->startWithTarget(node);
    plainOut->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 20);

    // An overshooting progress (back or elastic eases) holds the byte at its edge.
    FadeTo* to = FadeTo::create(1.0f, 255);
    node->setOpacity(0);
    to->startWithTarget(node);
    to->update(1.2f);
    EXPECT_EQ(node->getOpacity(), 255);
    to->update(-0.1f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(to->reverse(), nullptr);
}

TEST_F(IntervalActionTest, BezierAndTintAtHalfTime)
{
    BezierCurveSpec curve { Vec2(100.0f, 0.0f), Vec2(0.0f, 100.0f), Vec2(100.0f, 100.0f) };
    node->setPosition(10.0f, 10.0f);
    BezierBy* by = BezierBy::create(1.0f, curve);
    by->startWithTarget(node);
    by->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 85.0f);
    by->update(1.0f);
    BezierBy* back = by->reverse();
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10.0f);

    // The same curve in absolute points.
    BezierCurveSpec absolute { Vec2(110.0f, 10.0f), Vec2(10.0f, 110.0f), Vec2(110.0f, 110.0f) };
    BezierTo* to = BezierTo::create(1.0f, absolute);
    to->startWithTarget(node);
    to->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 85.0f);

    node->setColor(Color3B(0, 200, 10));
    TintTo* tint = TintTo::create(1.0f, Color3B(255, 100, 10));
    tint->startWithTarget(node);
    tint->update(0.5f);
    const Color3B half = node->getColor();
    EXPECT_EQ(half.r, 127);
    EXPECT_EQ(half.g, 150);
    EXPECT_EQ(half.b, 10);
    EXPECT_EQ(tint->reverse(), nullptr);
}

} // namespace
} // namespace kiln
