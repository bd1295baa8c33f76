// Frame animation on a sprite: split times, loops, frame notifications, restoring the
// original frame, reversing.
#include "../renderer/SceneTestSupport.h"

#include "kiln/2d/Animate.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

class AnimateTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startDirector();
        sprite = Sprite::create();
        sprite->retain();
    }
    void TearDown() override
    {
        sprite->release();
        SceneTest::TearDown();
    }
    // Frames of the given delay units; the frame at `noted` carries user information.
    Animation* makeAnimation(const std::vector<float>& units, unsigned int loops, int noted = -1)
    {
        Vector<AnimationFrame*> list;
        frames.clear();
        for (size_t i = 0; i < units.size(); ++i) {
            SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(2.0f * i, 0, 2, 2));
            frames.push_back(frame);
            ValueMap info;
            if (static_cast<int>(i) == noted) {
                info["sound"] = Value("chime");
            }
            list.pushBack(AnimationFrame::create(frame, units[i], info));
        }
        return Animation::create(list, 0.1f, loops);
    }
    int shownIndex() const
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sprite->getSpriteFrame() == frames[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    Sprite* sprite = nullptr;
    std::vector<SpriteFrame*> frames;
};

TEST_F(AnimateTest, SplitTimesAndLoops)
{
    Animate* animate = Animate::create(makeAnimation({ 1, 1, 2, 1 }, 3));
    ASSERT_NE(animate, nullptr);
    const std::vector<float>& split = animate->getSplitTimes();
    ASSERT_EQ(split.size(), 4u);
    EXPECT_NEAR(split[0], 0.0f, 1e-6);
    EXPECT_NEAR(split[1], 0.2f, 1e-6);
    EXPECT_NEAR(split[2], 0.4f, 1e-6);
    EXPECT_NEAR(split[3], 0.8f, 1e-6);
    EXPECT_NEAR(animate->getDuration(), 1.5f, 1e-6);

    animate->startWithTarget(sprite);
    struct Step {
        float t;
        int frame;
    } steps[] = {
        { 0.0f, 0 }, { 0.1f, 1 }, { 0.3f, 3 }, // first loop
        { 0.35f, 0 }, { 0.5f, 2 }, // second loop starts again at frame 0
        { 0.7f, 0 }, { 0.95f, 3 }, { 1.0f, 3 }, // third loop, then the end
    };
    for (const Step& s : steps) {
        animate->update(s.t);
        EXPECT_EQ(shownIndex(), s.frame) << s.t;
        EXPECT_EQ(animate->getCurrentFrameIndex(), s.frame) << s.t;
    }
}

TEST_F(AnimateTest, FramesWithUserInformationAnnounceThemselves)
{
    std::vector<std::string> heard;
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "KLAnimationFrameDisplayedNotification", [&](EventCustom* event) {
            auto* info = static_cast<AnimationFrameDisplayedInfo*>(event->getUserData());
            EXPECT_EQ(info->target, sprite);
            heard.push_back(info->userInfo->at("sound").asString());
        });
    Animate* animate = Animate::create(makeAnimation({ 1, 1, 1, 1 }, 2, 2));
    animate->startWithTarget(sprite);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        animate->update(t);
    }
    EXPECT_EQ(heard, (std::vector<std::string> { "chime", "chime" }));
}

TEST_F(AnimateTest, StopRestoresTheOriginalFrameAndKeepsTheBlend)
{
    SpriteFrame* original = SpriteFrame::createWithTexture(nullptr, Rect(40, 0, 4, 4));
    sprite->setSpriteFrame(original);
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    Animation* animation = makeAnimation({ 1, 1 }, 1);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(sprite);
    animate->update(0.6f);
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
    animate->stop();
    EXPECT_EQ(sprite->getSpriteFrame(), original);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(AnimateTest, ReverseCloneAndBadInput)
{
    Animate* forward = Animate::create(makeAnimation({ 1, 3 }, 2));
    Animate* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_EQ(backward->getAnimation()->getLoops(), 2u);
    ASSERT_EQ(backward->getSplitTimes().size(), 2u);
    EXPECT_NEAR(backward->getSplitTimes()[1], 0.75f, 1e-6);
    EXPECT_NE(forward->clone(), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Animate::initWithAnimation: argument Animation must be non-nullptr"),
        std::string::npos);

    // An animation without length shows its frames at once instead of never.
    Animate* instant = Animate::create(makeAnimation({ 0, 0 }, 1));
    instant->startWithTarget(sprite);
    instant->update(0.0f);
    EXPECT_EQ(shownIndex(), 1);
}

} // namespace
} // namespace kiln::test
