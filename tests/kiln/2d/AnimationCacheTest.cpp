// kiln::Animation, kiln::AnimationFrame and kiln::AnimationCache: building animations in
// code, the two file formats, sheets named by "properties", and entries of the wrong shape.
#include "SpriteSheetTestSupport.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"

namespace kiln::test {
namespace {

class AnimationCacheTest : public SpriteSheetTest {
protected:
    void SetUp() override
    {
        SpriteSheetTest::SetUp();
        write("walk.png", solidPng(32, 32, 0, 255, 0));
        write("walk.plist",
            plist(dict("frames",
                      dict("walk1.png", str("frame", "{{0,0},{16,16}}"))
                          + dict("walk2.png", str("frame", "{{16,0},{16,16}}")))
                + metadata(2, str("textureFileName", "walk.png"))));
    }

    static AnimationCache* animations() { return AnimationCache::getInstance(); }

    void load(const std::string& body)
    {
        write("anims.plist", plist(body));
        animations()->addAnimationsWithFile("anims.plist");
    }
};

TEST_F(AnimationCacheTest, DurationFollowsDelayUnitsAndCloneSharesFrames)
{
    frames()->addSpriteFramesWithFile("walk.plist");
    Animation* animation = Animation::create();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getLoops(), 1u);
    animation->setDelayPerUnit(0.1f);
    for (int i = 0; i < 3; ++i)
        animation->addSpriteFrame(frames()->getSpriteFrameByName("walk1.png"));
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

    Vector<AnimationFrame*> list;
    list.pushBack(AnimationFrame::create(frames()->getSpriteFrameByName("walk1.png"), 2.5f, ValueMap()));
    list.pushBack(AnimationFrame::create(frames()->getSpriteFrameByName("walk2.png"), 0.5f, ValueMap()));
    Animation* timed = Animation::create(list, 0.2f, 4);
    EXPECT_FLOAT_EQ(timed->getDuration(), 0.6f);
    timed->setRestoreOriginalFrame(true);

    Animation* copy = timed->clone();
    EXPECT_EQ(copy->getFrames().at(0), timed->getFrames().at(0));
    EXPECT_EQ(copy->getLoops(), 4u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    AnimationFrame* frameCopy = list.at(0)->clone();
    EXPECT_NE(frameCopy->getSpriteFrame(), list.at(0)->getSpriteFrame());
    EXPECT_EQ(
        frameCopy->getSpriteFrame()->getRectInPixels(), list.at(0)->getSpriteFrame()->getRectInPixels());
    EXPECT_FLOAT_EQ(frameCopy->getDelayUnits(), 2.5f);

    // Storing under a taken name releases the previous animation.
    animations()->addAnimation(timed, "run");
    const int heldBefore = timed->getReferenceCount();
    animations()->addAnimation(copy, "run");
    EXPECT_EQ(timed->getReferenceCount(), heldBefore - 1);
    EXPECT_EQ(animations()->getAnimation("run"), copy);
}

TEST_F(AnimationCacheTest, FormatOneSkipsMissingFramesAndEmptyAnimations)
{
    frames()->addSpriteFramesWithFile("walk.plist");
    const std::string body = dict("animations",
        dict("walk",
            array("frames", { strItem("walk1.png"), strItem("nope.png"), strItem("walk2.png") })
                + real("delay", "0.25"))
            + dict("ghost", array("frames", { strItem("nope.png") }) + real("delay", "0.1"))
            + dict("nodelay", array("frames", { strItem("walk1.png") }))
            + dict("baddelay", array("frames", { strItem("walk1.png") }) + array("delay", {}))
            + dict("badframes", str("frames", "walk1.png") + real("delay", "0.1")) + key("notadict")
            + "<string>x</string>");
    load(body);

    Animation* walk = animations()->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames().size(), 2u);
    EXPECT_EQ(walk->getFrames().at(1)->getSpriteFrame(), frames()->getSpriteFrameByName("walk2.png"));
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    for (const char* skipped : { "ghost", "nodelay", "baddelay", "badframes", "notadict" })
        EXPECT_EQ(animations()->getAnimation(skipped), nullptr) << skipped;

    // With the default frame loaded, missing names show the default picture instead.
    textures()->addDefaultTexture();
    frames()->loadDefaultSpriteFrame();
    load(body);
    Animation* ghost = animations()->getAnimation("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getFrames().at(0)->getSpriteFrame(), frames()->getSpriteFrameByName("default.png"));
}

TEST_F(AnimationCacheTest, FormatTwoReadsLoopsRestoreDelaysAndNotifications)
{
    frames()->addSpriteFramesWithFile("walk.plist");
    const std::string properties = dict("properties", num("format", "2") + array("spritesheets", {}));
    load(properties
        + dict("animations",
            dict("once",
                array("frames",
                    { "<dict>" + str("spriteframe", "walk1.png") + real("delayUnits", "2")
                            + dict("notification", str("sound", "step")) + "</dict>",
                        "<dict>" + str("spriteframe", "missing.png") + "</dict>",
                        "<dict>" + str("spriteframe", "walk2.png") + str("notification", "ignored")
                            + "</dict>" })
                    + real("delayPerUnit", "0.5") + flag("restoreOriginalFrame", true))
                + dict("never",
                    array("frames", { "<dict>" + str("spriteframe", "walk1.png") + "</dict>" })
                        + num("loops", "0"))
                + dict("empty", array("frames", { "<dict>" + str("spriteframe", "gone.png") + "</dict>" }))
                + dict("noframes", real("delayPerUnit", "0.5"))));

    Animation* once = animations()->getAnimation("once");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->getLoops(), 1u);
    EXPECT_TRUE(once->getRestoreOriginalFrame());
    ASSERT_EQ(once->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(once->getFrames().at(0)->getDelayUnits(), 2.0f);
    EXPECT_EQ(once->getFrames().at(0)->getUserInfo().at("sound").asString(), "step");
    EXPECT_TRUE(once->getFrames().at(1)->getUserInfo().empty());
    EXPECT_FLOAT_EQ(once->getDuration(), 1.0f);

    ASSERT_NE(animations()->getAnimation("never"), nullptr);
    EXPECT_EQ(animations()->getAnimation("never")->getLoops(), 0u);
    // Format 2 keeps an animation none of whose frames exists, with no frames.
    Animation* empty = animations()->getAnimation("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_EQ(empty->getDuration(), 0.0f);
    EXPECT_EQ(animations()->getAnimation("noframes"), nullptr);
}

TEST_F(AnimationCacheTest, PropertiesLoadTheNamedSheetsRelativeToTheFile)
{
    write("sub/walk.png", solidPng(32, 32, 0, 0, 255));
    write("sub/walk.plist",
        plist(dict("frames", dict("sub1.png", str("frame", "{{0,0},{4,4}}")))
            + metadata(2, str("textureFileName", "walk.png"))));
    const std::string animationsBody = dict(
        "animations", dict("a", array("frames", { "<dict>" + str("spriteframe", "sub1.png") + "</dict>" })));
    write("sub/three.plist",
        plist(dict("properties", num("format", "3") + array("spritesheets", { strItem("walk.plist") }))
            + animationsBody));
    animations()->addAnimationsWithFile("sub/three.plist");
    EXPECT_TRUE(frames()->hasSpriteFrame("sub1.png"));
    EXPECT_EQ(animations()->getAnimationCount(), 0u);

    // A file that cannot be read, a missing name and a missing "animations" load nothing.
    animations()->addAnimationsWithFile("");
    animations()->addAnimationsWithFile("absent.plist");
    write("none.plist", plist(dict("properties", num("format", "2"))));
    animations()->addAnimationsWithFile("none.plist");
    EXPECT_EQ(animations()->getAnimationCount(), 0u);
}

} // namespace
} // namespace kiln::test
