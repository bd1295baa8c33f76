// Activity indicator: built-in looks, one spin action per show, 30-degree steps and the
// drawing size on a double-density display.
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

using extension::CVActivityIndicator;

class ActivityIndicatorTest : public UiTest { };

TEST_F(ActivityIndicatorTest, OnlyTheTwoLooksExist)
{
    EXPECT_EQ(CVActivityIndicator::create(2), nullptr);
    EXPECT_EQ(CVActivityIndicator::create(5), nullptr);
    EXPECT_EQ(CVActivityIndicator::create(-1), nullptr);
    CVActivityIndicator* stepping = CVActivityIndicator::create();
    ASSERT_NE(stepping, nullptr);
    EXPECT_EQ(stepping->getLook(), 0);
    EXPECT_EQ(stepping->getSpinner()->getTexture()->getPixelsWide(), 144);
    CVActivityIndicator* smooth = CVActivityIndicator::create(1);
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(smooth->getSpinner()->getTexture()->getPixelsWide(), 100);
    EXPECT_EQ(smooth->getContentSize(), Size(100, 100));
    EXPECT_EQ(smooth->getSpinner()->getPosition(), Vec2(50, 50));
}

TEST_F(ActivityIndicatorTest, HideAndShowLeaveExactlyOneSpin)
{
    Scene* scene = runPlainScene();
    CVActivityIndicator* indicator = CVActivityIndicator::create(1);
    scene->addChild(indicator);
    EXPECT_EQ(indicator->getSpinner()->getNumberOfRunningActions(), 1u);
    indicator->setVisible(false);
    EXPECT_EQ(indicator->getSpinner()->getNumberOfRunningActions(), 0u);
    const float angle = indicator->getSpinner()->getRotation();
    run(0.2f);
    EXPECT_EQ(indicator->getSpinner()->getRotation(), angle) << "a hidden indicator stands still";
    indicator->setVisible(true);
    indicator->setVisible(true);
    EXPECT_EQ(indicator->getSpinner()->getNumberOfRunningActions(), 1u);
    run(0.1f);
    EXPECT_LT(indicator->getSpinner()->getRotation(), angle) << "look 1 turns counter-clockwise";
}

TEST_F(ActivityIndicatorTest, SteppingLookStandsAtMultiplesOfThirtyDegrees)
{
    Scene* scene = runPlainScene();
    CVActivityIndicator* indicator = CVActivityIndicator::create(0);
    scene->addChild(indicator);
    for (int i = 0; i < 40; ++i) {
        frame(0.013f);
        const float rotation = indicator->getSpinner()->getRotation();
        EXPECT_NEAR(std::fmod(rotation, 30.0f), 0.0f, 1e-3f) << "frame " << i << " at " << rotation;
    }
    EXPECT_GT(indicator->getSpinner()->getRotation(), 0.0f) << "look 0 turns clockwise";
}

TEST_F(ActivityIndicatorTest, DoubleDensityDrawsAtTheFullPictureSize)
{
    Director::getInstance()->setContentScaleFactor(2.0f);
    CVActivityIndicator* indicator = CVActivityIndicator::create(0);
    ASSERT_NE(indicator, nullptr);
    Sprite* spinner = indicator->getSpinner();
    const float pixels = spinner->getContentSize().width * spinner->getScaleX() * 2.0f;
    EXPECT_FLOAT_EQ(pixels, 144.0f);
    EXPECT_EQ(indicator->getContentSize(), Size(72, 72));
}

} // namespace
} // namespace kiln::test
