// Easing curves at fixed points, their reverses, and the wrapper's start and stop.
#include "ActionProbe.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace kiln {
namespace {

using test::IntervalProbe;

class EaseActionTest : public test::EngineTest { };

// What the inner action receives when the ease is updated with t.
float eased(ActionEase* ease, float t)
{
    auto* probe = static_cast<IntervalProbe*>(ease->getInnerAction());
    probe->progress.clear();
    ease->update(t);
    return probe->progress.empty() ? -1000.0f : probe->progress.back();
}

TEST_F(EaseActionTest, CurvesAtFixedPoints)
{
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
        float at0, at25, at50, at100;
    } cases[] = {
        { "EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 0, 0.0625f, 0.25f, 1 },
        { "EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 0, 0.5f, 0.70710678f, 1 },
        { "EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0, 0.125f, 0.5f, 1 },
        { "ExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0, 0.0045242717f,
            0.03025f, 0.999f },
        { "ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0, 0.8232233f,
            0.96875f, 1 },
        { "SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0, 0.076120475f, 0.29289325f,
            1 },
        { "SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0, 0.38268345f, 0.70710681f,
            1 },
        { "SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0, 0.14644661f, 0.5f, 1 },
        { "ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0, -0.0055242717f,
            -0.015625f, 1 },
        { "ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0, 0.91161164f,
            1.015625f, 1 },
        { "ElasticInOut 0.45", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); }, 0,
            0.011969443f, 0.5f, 1 },
        { "ElasticInOut 0", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.0f); }, 0,
            0.011969443f, 0.5f, 1 },
        { "BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0, 0.47265625f, 0.765625f,
            1 },
        { "BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0, 0.02734377f, 0.234375f,
            1 },
        { "BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0, 0.1171875f, 0.5f,
            1 },
        { "BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0, -0.064136563f, -0.0876975f,
            1 },
        { "BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0, 0.81740969f, 1.0876975f,
            1 },
        { "BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0, -0.099681838f, 0.5f,
            1 },
        { "QuarticOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }, 0, 0.68359375f,
            0.9375f, 1 },
        { "QuinticOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); }, 0, 0.76269531f,
            0.96875f, 1 },
        { "CircleIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, 0, 0.031754163f,
            0.1339746f, 1 },
        { "CircleOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, 0, 0.66143783f,
            0.8660254f, 1 },
        { "CubicInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }, 0, 0.0625f, 0.5f,
            1 },
    };
    for (const Case& c : cases) {
        ActionEase* ease = c.make(IntervalProbe::create(2.0f));
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f) << c.name;
        EXPECT_NEAR(eased(ease, 0.0f), c.at0, 1e-6) << c.name;
        EXPECT_NEAR(eased(ease, 0.25f), c.at25, 1e-6) << c.name;
        EXPECT_NEAR(eased(ease, 0.5f), c.at50, 1e-6) << c.name;
        EXPECT_NEAR(eased(ease, 1.0f), c.at100, 1e-6) << c.name;
    }
}

TEST_F(EaseActionTest, ReversesPickTheMirrorCurve)
{
    struct Case {
        const char* name;
        ActionEase* ease;
        const std::type_info& reversed;
    } cases[] = {
        { "ExponentialIn", EaseExponentialIn::create(IntervalProbe::create(1)), typeid(EaseExponentialOut) },
        { "ExponentialOut", EaseExponentialOut::create(IntervalProbe::create(1)), typeid(EaseExponentialIn) },
        { "SineIn", EaseSineIn::create(IntervalProbe::create(1)), typeid(EaseSineOut) },
        { "SineInOut", EaseSineInOut::create(IntervalProbe::create(1)), typeid(EaseSineInOut) },
        { "ElasticIn", EaseElasticIn::create(IntervalProbe::create(1), 0.4f), typeid(EaseElasticOut) },
        { "ElasticOut", EaseElasticOut::create(IntervalProbe::create(1)), typeid(EaseElasticIn) },
        { "BounceIn", EaseBounceIn::create(IntervalProbe::create(1)), typeid(EaseBounceOut) },
        { "BounceOut", EaseBounceOut::create(IntervalProbe::create(1)), typeid(EaseBounceIn) },
        { "BackIn", EaseBackIn::create(IntervalProbe::create(1)), typeid(EaseBackOut) },
        { "BackOut", EaseBackOut::create(IntervalProbe::create(1)), typeid(EaseBackIn) },
        { "QuarticOut", EaseQuarticActionOut::create(IntervalProbe::create(1)),
            typeid(EaseQuarticActionOut) },
        { "CircleIn", EaseCircleActionIn::create(IntervalProbe::create(1)), typeid(EaseCircleActionIn) },
        { "CubicInOut", EaseCubicActionInOut::create(IntervalProbe::create(1)),
            typeid(EaseCubicActionInOut) },
    };
    for (const Case& c : cases) {
        ActionEase* reversed = c.ease->reverse();
        ASSERT_NE(reversed, nullptr) << c.name;
        EXPECT_TRUE(typeid(*reversed) == c.reversed) << c.name;
        EXPECT_NE(reversed->getInnerAction(), c.ease->getInnerAction()) << c.name;
        ActionEase* cloned = c.ease->clone();
        ASSERT_NE(cloned, nullptr) << c.name;
        EXPECT_TRUE(typeid(*cloned) == typeid(*c.ease)) << c.name;
    }

    EaseIn* in = EaseIn::create(IntervalProbe::create(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(in->reverse()->getRate(), 0.5f);
    EXPECT_FLOAT_EQ(in->clone()->getRate(), 2.0f);
    EXPECT_FLOAT_EQ(EaseInOut::create(IntervalProbe::create(1.0f), 4.0f)->reverse()->getRate(), 0.25f);
    auto* elastic
        = static_cast<EaseElastic*>(EaseElasticIn::create(IntervalProbe::create(1.0f), 0.4f)->reverse());
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.4f);

    // The plain wrapper reshapes nothing and has no reverse.
    ActionEase* plain = new ActionEase();
    ASSERT_TRUE(plain->initWithAction(IntervalProbe::create(1.0f)));
    EXPECT_EQ(eased(plain, 0.3f), 0.3f);
    EXPECT_EQ(plain->reverse(), nullptr);
    plain->release();
}

TEST_F(EaseActionTest, RateZeroEaseOutIsLinear)
{
    EaseOut* ease = EaseOut::create(IntervalProbe::create(1.0f), 0.0f);
    for (float t : { 0.0f, 0.25f, 0.5f, 1.0f }) {
        EXPECT_EQ(eased(ease, t), t);
    }
    EaseOut* reversed = ease->reverse();
    EXPECT_EQ(eased(reversed, 0.5f), 0.5f);
}

TEST_F(EaseActionTest, StartStopAndBadInput)
{
    Node* node = Node::create();
    IntervalProbe* inner = IntervalProbe::create(1.0f);
    EaseIn* ease = EaseIn::create(inner, 2.0f);
    ease->startWithTarget(node);
    EXPECT_EQ(inner->getTarget(), node);
    ease->step(0.0f);
    ease->step(0.5f);
    EXPECT_NEAR(inner->progress.back(), 0.25f, 1e-6);
    ease->stop();
    EXPECT_EQ(inner->stops, 1);
    EXPECT_EQ(ease->getTarget(), nullptr);

    IntervalProbe* unstarted = IntervalProbe::create(1.0f);
    EaseSineIn* sine = EaseSineIn::create(unstarted);
    testing::internal::CaptureStdout();
    sine->startWithTarget(nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ActionEase::startWithTarget error: target or _inner is nullptr!"),
        std::string::npos);
    EXPECT_EQ(unstarted->starts, 0);

    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
}

} // namespace
} // namespace kiln
