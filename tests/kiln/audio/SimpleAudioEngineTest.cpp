#include "AudioTestSupport.h"

#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/MciPlayer.h"
#include "kiln/audio/SimpleAudioEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace KilnAudio {
namespace {

using kiln::test::makeToneOgg;
using kiln::test::scratchPath;

class SimpleAudioEngineTest : public kiln::test::AudioEngineTest {
protected:
    void TearDown() override
    {
        SimpleAudioEngine::end();
        AudioEngineTest::TearDown();
    }
    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
};

TEST_F(SimpleAudioEngineTest, EffectIdsAreTheCaseInsensitivePathHash)
{
    uint32_t expected = 0;
    for (char c : std::string("A/B.OGG")) {
        expected = expected * 16777619u ^ static_cast<unsigned char>(c);
    }
    EXPECT_EQ(SimpleAudioEngine::hashPath("a/b.ogg"), expected);
    EXPECT_EQ(SimpleAudioEngine::hashPath("A/b.Ogg"), expected);
    EXPECT_EQ(SimpleAudioEngine::hashPath(""), 0u);

    std::string path = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(path.empty());
    std::string upper = path;
    upper.replace(upper.size() - 4, 4, ".OGG");
    unsigned int id = engine->playEffect(path.c_str());
    EXPECT_EQ(id, SimpleAudioEngine::hashPath(path.c_str()));
    EXPECT_EQ(engine->playEffect(upper.c_str()), id); // same effect, even though that file does not exist
    EXPECT_EQ(engine->getEffectCount(), 1u);
    engine->unloadEffect(path.c_str());
    EXPECT_EQ(engine->getEffectCount(), 0u);
}

TEST_F(SimpleAudioEngineTest, FilesThatCannotBeOpenedKeepNoEntry)
{
    std::string wav = kiln::test::makeToneWav({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(wav.empty());
    // WAV samples other than 16-bit integers are not decoded.
    std::string eightBit = scratchPath("eight-bit.wav");
    std::string floats = scratchPath("float.wav");
    ASSERT_EQ(std::system(("sox '" + wav + "' -b 8 '" + eightBit + "'").c_str()), 0);
    ASSERT_EQ(std::system(("sox '" + wav + "' -e floating-point -b 32 '" + floats + "'").c_str()), 0);
    std::string midi = scratchPath("song.mid");
    brimvale::test::writeFile(midi, std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    std::string broken = scratchPath("broken.ogg");
    brimvale::test::writeFile(broken, "OggS garbage");
    for (const std::string& path : { eightBit, floats, midi, broken, scratchPath("missing.ogg") }) {
        uint64_t plays = MciPlayer::getPlayCount();
        EXPECT_EQ(engine->playEffect(path.c_str()), SimpleAudioEngine::hashPath(path.c_str())) << path;
        EXPECT_FALSE(engine->hasEffect(SimpleAudioEngine::hashPath(path.c_str()))) << path;
        EXPECT_EQ(MciPlayer::getPlayCount(), plays) << path;
    }
    engine->playBackgroundMusic(midi.c_str(), true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
}

TEST_F(SimpleAudioEngineTest, SixteenBitWavAndMp3EffectsPlayToTheEnd)
{
    for (const std::string& path : { kiln::test::makeToneWav({ 0.3, 22050, 2, 440 }),
             kiln::test::makeToneMp3({ 0.3, 22050, 1, 440 }) }) {
        ASSERT_FALSE(path.empty());
        uint64_t plays = MciPlayer::getPlayCount();
        unsigned int id = engine->playEffect(path.c_str());
        EXPECT_TRUE(engine->hasEffect(id)) << path;
        EXPECT_EQ(MciPlayer::getPlayCount(), plays + 1) << path;
        EXPECT_TRUE(
            pumpUntil([] { return kiln::experimental::AudioEngine::getPlayingAudioCount() == 0; }, 10.0))
            << path;
    }
}

TEST_F(SimpleAudioEngineTest, MusicLoopsForeverOrEndsAfterOnePlay)
{
    std::string path = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(path.empty());
    engine->playBackgroundMusic(path.c_str(), true);
    EXPECT_EQ(engine->getMusicRepeats(), MciPlayer::REPEAT_FOREVER);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    pumpFor(0.6);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());

    engine->playBackgroundMusic(path.c_str(), false);
    EXPECT_EQ(engine->getMusicRepeats(), 1u);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_TRUE(pumpUntil([&] { return !engine->isBackgroundMusicPlaying(); }, 10.0));
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
}

TEST_F(SimpleAudioEngineTest, StoppedLoopingEffectRestartsWithAFreshCount)
{
    std::string path = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(path.empty());
    unsigned int id = engine->playEffect(path.c_str(), true);
    EXPECT_EQ(engine->getEffectRepeats(id), MciPlayer::REPEAT_FOREVER);
    engine->stopEffect(id);
    EXPECT_EQ(engine->getEffectRepeats(id), 0u);
    EXPECT_EQ(kiln::experimental::AudioEngine::getPlayingAudioCount(), 0u);
    uint64_t plays = MciPlayer::getPlayCount();
    engine->playEffect(path.c_str(), false);
    EXPECT_EQ(engine->getEffectRepeats(id), 1u);
    EXPECT_EQ(MciPlayer::getPlayCount(), plays + 1);
    EXPECT_TRUE(pumpUntil([] { return kiln::experimental::AudioEngine::getPlayingAudioCount() == 0; }, 10.0));
}

} // namespace
} // namespace KilnAudio
