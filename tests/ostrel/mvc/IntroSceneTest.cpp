// The start-up intro over a real root controller and director (shared GL context, hand
// clock): a Spine skeleton written by the fixture builder, its atlas page, and a tone
// played through the audio engine provider on OpenAL's null device.
#include "AudioTestSupport.h"
#include "MvcFixture.h"
#include "kiln/platform/TestImages.h"
#include "ostrel/application/KilnApplication.h"
#include "ostrel/audio/AudioEngineAudioProvider.h"
#include "ostrel/audio/AudioManager.h"
#include "ostrel/mvc/IntroAnimationAction.h"
#include "ostrel/mvc/IntroSceneController.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include "kiln/2d/LayerColor.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Renderer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fixture = brimvale::test::spine_fixture;
using cvmvc::TransitionConfig;
using ostrel::IntroSceneController;

class IntroScene : public cvmvc::test::MvcFixture {
protected:
    void SetUp() override
    {
        MvcFixture::SetUp();
        if (HasFatalFailure())
            return;
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        ostrel::getAudioManager()->setProvider(std::make_unique<ostrel::AudioEngineAudioProvider>());
    }
    void TearDown() override
    {
        ostrel::getAudioManager()->setProvider(nullptr);
        kiln::experimental::AudioEngine::end();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
        MvcFixture::TearDown();
    }

    // "intro/IntroAnimation.atlas" and ".skel.bytes": one region of `width` x `height`
    // on a root bone, and (when `animationName` is not empty) an animation of `seconds`.
    void writeIntro(
        float width, float height, const std::string& animationName = "animation", float seconds = 0.5f)
    {
        const fixture::Skeleton skeleton
            = fixture::singleRegionSkeleton(width, height, animationName, seconds);
        const int pageWidth = static_cast<int>(width);
        const int pageHeight = static_cast<int>(height);
        std::vector<uint8_t> pixels(static_cast<size_t>(pageWidth) * pageHeight * 4, 255);
        brimvale::test::writeFile(dir.path() / "intro/IntroAnimation.png",
            kiln_test::encodePng(pageWidth, pageHeight, PNG_COLOR_TYPE_RGBA, pixels));
        brimvale::test::writeFile(dir.path() / "intro/IntroAnimation.atlas",
            fixture::writeAtlas("IntroAnimation.png", { { "logo", 0, 0, width, height } }));
        brimvale::test::writeFile(
            dir.path() / "intro/IntroAnimation.skel.bytes", fixture::writeBinary(skeleton));
    }
    void writeSound()
    {
        const std::string tone = kiln::test::makeToneOgg({ 0.3, 22050, 1, 440 });
        ASSERT_FALSE(tone.empty());
        brimvale::test::writeFile(dir.path() / "intro/IntroSound.ogg", brimvale::test::readFile(tone));
    }

    IntroSceneController* pushIntro(bool sound = true)
    {
        auto* intro = new IntroSceneController("intro/IntroAnimation.atlas",
            "intro/IntroAnimation.skel.bytes", "intro/IntroSound.ogg", TransitionConfig::immediate());
        intro->setSoundEnabled(sound);
        base = root->getCurrentSceneController();
        root->pushSceneControllerWithMark(
            IntroSceneController::kSceneMark, intro, TransitionConfig::immediate());
        frame(0);
        return intro;
    }
    bool poppedToMark() const { return root->getCurrentSceneController() == base; }

    brimvale::test::TempDir dir;
    std::vector<std::string> searchPaths;
    cvmvc::SceneController* base = nullptr;
};

TEST_F(IntroScene, TimingAndPopToMark)
{
    writeIntro(40, 20);
    writeSound();
    IntroSceneController* intro = pushIntro();
    ASSERT_EQ(root->getCurrentSceneController(), intro);
    EXPECT_EQ(intro->getSceneMarkName(), "intro");
    // The background: a colour layer of the intro colour over the visible size.
    kiln::Scene* scene = intro->getScene();
    kiln::LayerColor* layer = nullptr;
    for (kiln::Node* child : scene->getChildren()) {
        if (!layer)
            layer = dynamic_cast<kiln::LayerColor*>(child);
    }
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), kiln::Color3B(27, 26, 46));
    EXPECT_EQ(layer->getContentSize(), kiln::Director::getInstance()->getVisibleSize());
    auto* skeleton = intro->getSkeletonNode();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FALSE(skeleton->isVisible());

    bool back = false;
    intro->onBackPressed(back);
    EXPECT_TRUE(back) << "the back key is swallowed";

    run(0.25f);
    EXPECT_FALSE(skeleton->isVisible()) << "0.3 s before the animation";
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
    run(0.1f);
    EXPECT_TRUE(skeleton->isVisible());
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->animation->name, "animation");
    EXPECT_FALSE(skeleton->getCurrent(0)->loop);
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 1u) << "the intro sound plays";

    // 0.3 + 0.5 + 1.0 = 1.8 s before the pop.
    run(1.35f);
    EXPECT_FALSE(poppedToMark());
    run(0.2f);
    EXPECT_TRUE(poppedToMark());
    EXPECT_EQ(kiln::Director::getInstance()->getRenderer()->getClearColor(), kiln::Color4F(0, 0, 0, 1));
}

TEST_F(IntroScene, SilentIntroKeepsItsTiming)
{
    writeIntro(40, 20);
    writeSound();
    IntroSceneController* intro = pushIntro(false);
    run(0.35f);
    EXPECT_TRUE(intro->getSkeletonNode()->isVisible());
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
    run(1.3f);
    EXPECT_FALSE(poppedToMark());
    run(0.2f);
    EXPECT_TRUE(poppedToMark());
}

TEST_F(IntroScene, SkeletonIsScaledToItsShareOfTheScreen)
{
    const kiln::Size visible = kiln::Director::getInstance()->getVisibleSize();
    for (const auto& [width, height] : { std::pair { 40.f, 20.f }, std::pair { 20.f, 40.f } }) {
        writeIntro(width, height);
        IntroSceneController* intro = pushIntro(false);
        const float expected = std::min(0.431f * visible.width / width, 0.431f * visible.height / height);
        ASSERT_NE(intro->getSkeletonNode(), nullptr);
        EXPECT_FLOAT_EQ(intro->getSkeletonNode()->getScaleX(), expected) << width << "x" << height;
        EXPECT_FLOAT_EQ(intro->getSkeletonNode()->getScaleY(), expected);
        EXPECT_EQ(intro->getSkeletonNode()->getPosition(), kiln::Vec2(visible.width / 2, visible.height / 2));
        run(2.0f);
        ASSERT_TRUE(poppedToMark());
    }
}

TEST_F(IntroScene, MissingFilesPopAtOnceAndAMissingAnimationKeepsThePauses)
{
    pushIntro();
    frame(1.0f / 60);
    EXPECT_TRUE(poppedToMark()) << "nothing to show: straight to the mark";

    writeIntro(40, 20, "other");
    IntroSceneController* intro = pushIntro();
    ASSERT_NE(intro->getSkeletonNode(), nullptr);
    EXPECT_EQ(
        ostrel::IntroAnimationAction::create(intro->getSkeletonNode(), "animation", "", 1.0f, true), nullptr);
    run(1.2f);
    EXPECT_FALSE(poppedToMark());
    EXPECT_FALSE(intro->getSkeletonNode()->isVisible());
    run(0.2f);
    EXPECT_TRUE(poppedToMark());
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
}

} // namespace
