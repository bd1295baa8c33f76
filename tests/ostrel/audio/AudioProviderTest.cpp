// The two engine audio providers over the real audio engines, on OpenAL Soft's null
// device, with tones generated for the test; the engine's scheduler is ticked by hand so
// that finish callbacks arrive on this thread.
#include "AudioTestSupport.h"
#include "ostrel/audio/AudioEngineAudioProvider.h"
#include "ostrel/audio/EmptyAudioProvider.h"
#include "ostrel/audio/SimpleAudioEngineAudioProvider.h"
#include "support/TempDir.h"

#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::experimental::AudioEngine;
using kiln::test::makeToneMp3;
using kiln::test::makeToneOgg;
using kiln::test::scratchPath;
using State = AudioEngine::AudioState;

class AudioProvider : public kiln::test::AudioEngineTest {
protected:
    void TearDown() override
    {
        KilnAudio::SimpleAudioEngine::end();
        AudioEngineTest::TearDown();
    }

    // Missing, cut, empty and noise files.
    std::vector<std::string> unplayableFiles()
    {
        const std::string ogg = makeToneOgg({ 0.3, 22050, 1, 440 });
        const std::string bytes = brimvale::test::readFile(ogg);
        std::vector<std::string> paths { scratchPath("missing.ogg") };
        const std::pair<const char*, std::string> files[] = { { "cut.ogg", bytes.substr(0, 60) },
            { "empty.ogg", "" }, { "noise.mp3", std::string(3000, '\x55') } };
        for (const auto& [name, content] : files) {
            paths.push_back(scratchPath(name));
            brimvale::test::writeFile(paths.back(), content);
        }
        return paths;
    }
};

TEST_F(AudioProvider, NamesAndTheSilentProvider)
{
    ostrel::EmptyAudioProvider empty;
    EXPECT_EQ(ostrel::AudioEngineAudioProvider().name(), "kiln AudioEngine");
    EXPECT_EQ(ostrel::SimpleAudioEngineAudioProvider().name(), "kiln SimpleAudioEngine");
    EXPECT_EQ(empty.name(), "Empty");
    const std::string ogg = makeToneOgg({ 0.3, 22050, 1, 440 });
    EXPECT_EQ(empty.playEffect(ogg, {}), -1);
    empty.playMusic(ogg, {});
    EXPECT_FALSE(empty.isMusicPlaying());
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
}

TEST_F(AudioProvider, UnplayableFilesGiveMinusOneAndKeepNoId)
{
    ostrel::AudioEngineAudioProvider engine;
    ostrel::SimpleAudioEngineAudioProvider simple;
    for (const std::string& path : unplayableFiles()) {
        EXPECT_EQ(engine.playEffect(path, {}), -1) << path;
        EXPECT_EQ(simple.playEffect(path, {}), -1) << path;
        engine.playMusic(path, {});
        EXPECT_EQ(engine.getMusicId(), -1) << path;
    }
    EXPECT_TRUE(engine.getEffectIds().empty());
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
}

TEST_F(AudioProvider, EffectIdsLiveUntilTheEngineReportsTheEnd)
{
    ostrel::AudioEngineAudioProvider provider;
    const std::string ogg = makeToneOgg({ 0.3, 22050, 1, 440 });
    const std::string mp3 = makeToneMp3({ 0.3, 22050, 1, 660 });
    const int first = provider.playEffect(ogg, { 0.5f, false });
    const int looping = provider.playEffect(mp3, { 1.0f, true });
    ASSERT_GE(first, 0);
    ASSERT_GE(looping, 0);
    EXPECT_EQ(provider.getEffectIds().size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return provider.isEffectPlaying(looping); }));

    provider.pauseAll();
    EXPECT_EQ(AudioEngine::getState(looping), State::PAUSED);
    EXPECT_FALSE(provider.isEffectPlaying(looping));
    provider.resumeAll();
    EXPECT_EQ(AudioEngine::getState(looping), State::PLAYING);
    provider.pauseAllEffects();
    EXPECT_EQ(AudioEngine::getState(looping), State::PAUSED);
    provider.resumeAllEffects();

    // The short effect ends on its own and leaves the set; the looping one stays.
    ASSERT_TRUE(pumpUntil([&] { return provider.getEffectIds().size() == 1; }));
    EXPECT_EQ(provider.getEffectIds().count(looping), 1u);
    provider.stopAllEffects();
    EXPECT_EQ(AudioEngine::getState(looping), State::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
}

TEST_F(AudioProvider, MusicIsReplacedAndForgottenWhenItEnds)
{
    ostrel::AudioEngineAudioProvider provider;
    const std::string longTone = makeToneOgg({ 2.0, 22050, 1, 330 });
    const std::string shortTone = makeToneOgg({ 0.3, 22050, 1, 440 });
    provider.playMusic(longTone, { 0.8f, true });
    const int first = provider.getMusicId();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(pumpUntil([&] { return provider.isMusicPlaying(); }));

    provider.playMusic(shortTone, { 0.8f, false });
    const int second = provider.getMusicId();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(AudioEngine::getState(first), State::ERROR) << "the first music was not stopped";
    ASSERT_TRUE(pumpUntil([&] { return provider.isMusicPlaying(); }));
    ASSERT_TRUE(pumpUntil([&] { return provider.getMusicId() == -1; }));
    EXPECT_FALSE(provider.isMusicPlaying());
}

TEST_F(AudioProvider, FinishCallbacksOutliveAReplacedProvider)
{
    const std::string shortTone = makeToneOgg({ 0.3, 22050, 1, 440 });
    auto provider = std::make_unique<ostrel::AudioEngineAudioProvider>();
    ASSERT_GE(provider->playEffect(shortTone, {}), 0);
    provider->playMusic(shortTone, {});
    provider.reset();
    // The engine's callbacks run after the provider is gone and touch nothing.
    ASSERT_TRUE(pumpUntil([] { return AudioEngine::getPlayingAudioCount() == 0; }));
}

TEST_F(AudioProvider, SimpleEngineReportsNoEffectAsPlaying)
{
    ostrel::SimpleAudioEngineAudioProvider provider;
    const std::string ogg = makeToneOgg({ 1.0, 22050, 1, 440 });
    const int id = provider.playEffect(ogg, { 1.0f, true });
    ASSERT_NE(id, -1);
    EXPECT_TRUE(KilnAudio::SimpleAudioEngine::getInstance()->hasEffect(static_cast<unsigned int>(id)));
    EXPECT_FALSE(provider.isEffectPlaying(id));
    provider.playMusic(ogg, { 0.5f, true });
    ASSERT_TRUE(pumpUntil([&] { return provider.isMusicPlaying(); }));
    provider.pauseAll();
    EXPECT_FALSE(provider.isMusicPlaying());
    provider.resumeAll();
    ASSERT_TRUE(pumpUntil([&] { return provider.isMusicPlaying(); }));
    provider.stopAll();
    EXPECT_FALSE(provider.isMusicPlaying());
}

} // namespace
