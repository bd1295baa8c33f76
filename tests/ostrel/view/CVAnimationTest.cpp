// A frame animation sprite played on a running director with a hand-driven clock, and
// its creation from a sprite sheet written by the test.
#include "ViewTestSupport.h"

#include "ostrel/view/CVAnimatedSprite.h"
#include "ostrel/view/CVAnimation.h"
#include "ostrel/view/CVCountdownProgressBar.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <vector>

namespace {

using namespace kiln;

class CVAnimationTest : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        // Three 2x2 frames side by side on one 6x2 texture.
        std::vector<uint8_t> pixels(6 * 2 * 4, 255);
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
            Texture2D::PixelFormat::RGBA8888, 6, 2, Size(6, 2)));
        Vector<SpriteFrame*> frames;
        for (int i = 0; i < 3; ++i) {
            frames.pushBack(
                SpriteFrame::createWithTexture(texture, Rect(static_cast<float>(2 * i), 0, 2, 2)));
        }
        this->frames = frames;
        // 0.1 s per frame, so one run of the frames lasts 0.3 s.
        animation = Animation::createWithSpriteFrames(frames, 0.1f, 5);
        sprite = ::CVAnimation::createWithAnimation(animation);
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
    }
    void TearDown() override
    {
        texture->release();
        GlDirectorFixture::TearDown();
    }

    int shownFrame() const
    {
        for (int i = 0; i < 3; ++i) {
            if (sprite->isFrameDisplayed(frames.at(i))) {
                return i;
            }
        }
        return -1;
    }

    Scene* scene = nullptr;
    Texture2D* texture = nullptr;
    Vector<SpriteFrame*> frames;
    Animation* animation = nullptr;
    ::CVAnimation* sprite = nullptr;
};

// The suite is named after the class under test.
using CVAnimation = CVAnimationTest;

TEST_F(CVAnimation, FiniteLoopsFinishOnceAfterTheLastLoop)
{
    EXPECT_EQ(sprite->getAnimation()->getLoops(), 1u);
    EXPECT_EQ(shownFrame(), 0);
    int finished = 0;
    sprite->play(0.0f, 3, false, [&] { ++finished; });
    EXPECT_TRUE(sprite->isPlaying());
    run(0.85f);
    EXPECT_EQ(finished, 0);
    run(0.2f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sprite->isPlaying());
    run(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sprite->getParent(), scene);
}

TEST_F(CVAnimation, EndlessLoopsNeverFinish)
{
    int finished = 0;
    sprite->play(0.0f, -1, true, [&] { ++finished; });
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        run(0.1f);
        seen.push_back(shownFrame());
    }
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sprite->getParent(), scene);
    EXPECT_TRUE(sprite->isPlaying());
    // Still cycling through the frames after many runs.
    EXPECT_NE(std::find(seen.end() - 3, seen.end(), 0), seen.end());
    EXPECT_NE(std::find(seen.end() - 3, seen.end(), 2), seen.end());
}

TEST_F(CVAnimation, SpeedAboveZeroReplacesTheFrameDelay)
{
    const std::vector<std::pair<float, float>> cases = { { 0.0f, 0.1f }, { -1.0f, 0.1f }, { 0.05f, 0.05f } };
    for (const auto& [speed, delay] : cases) {
        SCOPED_TRACE(speed);
        animation->setDelayPerUnit(0.1f);
        sprite->stopAllActions();
        sprite->play(speed, 1, false, nullptr);
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), delay);
    }
    // A delay of 0.05 s: one run of the frames is over after 0.15 s.
    animation->setDelayPerUnit(0.1f);
    sprite->stopAllActions();
    int finished = 0;
    sprite->play(0.05f, 1, false, [&] { ++finished; });
    run(0.2f);
    EXPECT_EQ(finished, 1);
}

TEST_F(CVAnimation, PauseBetweenLoopsDelaysEachRunAndShowsTheFirstFrame)
{
    // Without pause bounds the first loop starts at once.
    sprite->play(0.0f, 1, false, nullptr);
    EXPECT_EQ(sprite->getCurrentWait(), 0.0f);
    run(0.15f);
    EXPECT_EQ(shownFrame(), 1);
    sprite->stopAllActions();
    sprite->setSpriteFrame(frames.at(2));

    // A fixed pause of 0.5 s: the first frame is forced at once, the frames advance only
    // after the pause, and two loops take two pauses.
    sprite->setWaitBetweenLoops(0.5f, 0.5f);
    int finished = 0;
    sprite->retain();
    sprite->play(0.0f, 2, true, [&] { ++finished; });
    EXPECT_EQ(shownFrame(), 0);
    EXPECT_FLOAT_EQ(sprite->getCurrentWait(), 0.5f);
    run(0.45f);
    EXPECT_EQ(shownFrame(), 0);
    run(0.2f);
    EXPECT_EQ(shownFrame(), 1);
    // Done after 0.5 + 0.3 + 0.5 + 0.3 s.
    run(0.9f);
    EXPECT_EQ(finished, 0);
    run(0.1f);
    EXPECT_EQ(finished, 1);
    // Removed from its parent when the play ended.
    EXPECT_EQ(sprite->getParent(), nullptr);
    sprite->release();
}

TEST_F(CVAnimation, RandomPauseStaysWithinItsBounds)
{
    sprite->setWaitBetweenLoops(0.0f, 2.0f);
    EXPECT_TRUE(sprite->hasLoopWait());
    for (int i = 0; i < 50; ++i) {
        sprite->rollLoopWait();
        EXPECT_GE(sprite->getCurrentWait(), 0.0f);
        EXPECT_LT(sprite->getCurrentWait(), 2.0f);
    }
}

TEST_F(CVAnimation, NoAnimationGivesNoSprite)
{
    EXPECT_EQ(::CVAnimation::createWithAnimation(nullptr), nullptr);
    EXPECT_EQ(::CVAnimation::createWithAnimation(Animation::create()), nullptr);
}

TEST_F(CVAnimation, NewBarsAndAnimatedSpritesStartEmpty)
{
    auto* bar = new CVCountdownProgressBar();
    EXPECT_EQ(bar->getTotalDuration(), -1);
    EXPECT_EQ(bar->getTimeLabel(), nullptr);
    EXPECT_EQ(bar->getFillSprite(), nullptr);
    EXPECT_EQ(bar->getBackgroundSprite(), nullptr);
    EXPECT_EQ(bar->getFrameSprite(), nullptr);
    EXPECT_EQ(bar->getBarWidth(), 0.0f);
    EXPECT_EQ(bar->getMinFillWidth(), 0.0f);
    // The time label shows only while there is a duration to count down.
    Label* label = Label::create();
    bar->setTimeLabel(label);
    EXPECT_EQ(label->getParent(), bar);
    EXPECT_FALSE(label->isVisible());
    bar->setTotalDuration(30);
    EXPECT_TRUE(bar->isTimeLabelShown());
    bar->setTotalDuration(0);
    EXPECT_FALSE(label->isVisible());
    bar->release();

    auto* animated = new CVAnimatedSprite();
    EXPECT_EQ(animated->getAnimationType(), 1);
    EXPECT_EQ(animated->getLoadedPose().scaleX, 0.0f);
    animated->setPosition(4, 5);
    animated->setScale(2, 3);
    animated->setRotation(30);
    animated->onNodeLoaded(animated, nullptr);
    const CVAnimatedSprite::Pose pose = animated->getLoadedPose();
    EXPECT_EQ(std::vector<float>({ pose.x, pose.y, pose.scaleX, pose.scaleY, pose.rotation }),
        std::vector<float>({ 4, 5, 2, 3, 30 }));
    animated->release();
}

class CVAnimationSheet : public ostrel::test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        std::vector<uint8_t> rgba(32 * 8 * 4, 200);
        brimvale::test::writeFile(
            dir.path() / "Sheets/fx.png", kiln_test::encodePng(32, 8, PNG_COLOR_TYPE_RGB_ALPHA, rgba));
        brimvale::test::writeFile(dir.path() / "Sheets/fx.plist",
            sheetPlist({ "fx0001", "fx0002", "fx0004", "fx0000" }, 8, "fx.png",
                "<key>minWaitBetweenLoops</key><real>0.5</real><key>maxWaitBetweenLoops</key><real>2</"
                "real>"));
    }
    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        ViewFixture::TearDown();
    }
};

TEST_F(CVAnimationSheet, FramesFromOneUpToTheFirstGap)
{
    ::CVAnimation* animation = ::CVAnimation::createFromPlist("fx", nullptr, "Sheets/");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getAnimation()->getFrames().size(), 2u)
        << "the gap at 3 ends the frames; 0 is never taken";
    EXPECT_EQ(animation->getContentSize(), Size(8, 8));
    EXPECT_FLOAT_EQ(animation->getMinWaitBetweenLoops(), 0.5f);
    EXPECT_FLOAT_EQ(animation->getMaxWaitBetweenLoops(), 2.0f);
    EXPECT_EQ(animation->getAnimation()->getLoops(), 1u);

    EXPECT_EQ(::CVAnimation::createFromPlist("fx", "other%04d", "Sheets/"), nullptr) << "no frame matches";
    // A pattern without a number names one frame, taken once.
    ::CVAnimation* single = ::CVAnimation::createFromPlist("fx", "fx0002", "Sheets/");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getAnimation()->getFrames().size(), 1u);
    EXPECT_EQ(::CVAnimation::createFromPlist("missing", nullptr, "Sheets/"), nullptr);
}

} // namespace
