// A layout whose timeline has a sound keyframe plays that file through the simple audio
// engine (OpenAL's null device), with nothing installed by the test.

#include "KlbTestSupport.h"

#include "AudioTestSupport.h"

#include "kiln/2d/ActionManager.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/MciPlayer.h"
#include "kiln/audio/SimpleAudioEngine.h"
#include "kiln/base/Director.h"

#include <filesystem>

namespace kiln::kilnbuilder::test {
namespace {

class KlbSoundPlayback : public KlbTest {
protected:
    void TearDown() override
    {
        if (root) {
            root->onExit();
            root->release();
        }
        KilnAudio::SimpleAudioEngine::end();
        experimental::AudioEngine::end();
        KlbTest::TearDown();
    }
    Node* root = nullptr;
};

TEST_F(KlbSoundPlayback, SoundKeyframePlaysItsFileOnce)
{
    std::string tone = kiln::test::makeToneOgg({ 0.2, 22050, 1, 440 });
    ASSERT_FALSE(tone.empty());
    std::filesystem::copy_file(tone, dir.path() / "click.ogg");
    FileUtils::getInstance()->setSearchPaths({ KLBI_FIXTURE_DIR, dir.path().string() });
    library->registerNodeLoader("KLNode", NodeLoader::loader());

    auto* reader = new KLBReader(library);
    reader->autorelease();
    root = reader->readNodeGraphFromFile("KLB/Test/Timeline", nullptr, Size(400, 300));
    ASSERT_NE(root, nullptr);
    root->retain();
    root->onEnter();

    const uint64_t before = KilnAudio::MciPlayer::getPlayCount();
    ActionManager* actions = Director::getInstance()->getActionManager();
    actions->update(0);
    for (int i = 0; i < 8; ++i) {
        actions->update(0.25f); // the keyframe sits at 1 s
    }
    EXPECT_EQ(KilnAudio::MciPlayer::getPlayCount(), before + 1);
    EXPECT_TRUE(KilnAudio::SimpleAudioEngine::getInstance()->hasEffect(
        KilnAudio::SimpleAudioEngine::hashPath("click.ogg")));
    EXPECT_EQ(experimental::AudioEngine::getPlayingAudioCount(), 1u);
}

} // namespace
} // namespace kiln::kilnbuilder::test
