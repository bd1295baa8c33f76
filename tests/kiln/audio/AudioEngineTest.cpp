#include "AudioTestSupport.h"

#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/AudioEngineImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kiln::experimental {
namespace {

using State = AudioEngine::AudioState;
using test::makeToneOgg;
using test::scratchPath;
using test::ToneSpec;

class AudioEngineInstanceTest : public test::AudioEngineTest { };

TEST_F(AudioEngineInstanceTest, InstanceStartsPlaysAndFinishesOnTheMainThread)
{
    std::string path = makeToneOgg({ 0.3, 44100, 2, 440 });
    ASSERT_FALSE(path.empty());
    // Taken before the start: the sound may begin on a worker before play2d returns.
    const auto started = std::chrono::steady_clock::now();
    int id = AudioEngine::play2d(path);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::INITIALIZING);

    const auto mainThread = std::this_thread::get_id();
    int finishedId = -1;
    std::string finishedPath;
    std::thread::id callbackThread;
    AudioEngine::setFinishCallback(id, [&](int audioId, const std::string& file) {
        finishedId = audioId;
        finishedPath = file;
        callbackThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(pumpUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }, 10.0));
    ASSERT_TRUE(pumpUntil([&] { return finishedId >= 0; }, 10.0));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(elapsed, 0.25); // not before the sound could have played
    EXPECT_EQ(finishedId, id);
    EXPECT_EQ(finishedPath, path);
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 0u);
}

TEST_F(AudioEngineInstanceTest, ThirtyThirdInstanceIsRefused)
{
    std::string path = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(path.empty());
    std::vector<int> ids;
    for (int i = 0; i < 32; ++i) {
        ids.push_back(AudioEngine::play2d(path, true));
        ASSERT_GE(ids.back(), 0);
    }
    testing::internal::CaptureStdout();
    int refused = AudioEngine::play2d(path, true);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(output.find("Fail to play " + path + " cause by limited max instance of AudioEngine"),
        std::string::npos);
    ASSERT_TRUE(pumpUntil([&] { return AudioEngine::getState(ids.back()) == State::PLAYING; }, 10.0));
    AudioEngine::stop(ids.front());
    EXPECT_EQ(AudioEngine::getState(ids.front()), State::ERROR);
    EXPECT_GE(AudioEngine::play2d(path, true), 0); // its source is free again
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
    EXPECT_EQ(AudioEngine::getState(ids.back()), State::ERROR);
}

TEST_F(AudioEngineInstanceTest, FilesThatCannotBeLoadedAreRemovedWithoutFinishCallback)
{
    std::string ogg = makeToneOgg({ 0.3, 22050, 1, 440 });
    std::string wav = test::makeToneWav({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(ogg.empty());
    std::string bytes = brimvale::test::readFile(ogg);
    struct Case {
        const char* name;
        std::string content;
    };
    std::vector<std::string> paths { wav };
    for (const Case& c : { Case { "cut.ogg", bytes.substr(0, 60) }, Case { "zero.ogg", "" },
             Case { "noise.mp3", std::string(3000, '\x55') } }) {
        paths.push_back(scratchPath(c.name));
        brimvale::test::writeFile(paths.back(), c.content);
    }
    int finishes = 0;
    std::vector<int> ids;
    for (const std::string& path : paths) {
        int id = AudioEngine::play2d(path);
        ASSERT_GE(id, 0) << path; // the file exists; loading fails later
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finishes; });
        ids.push_back(id);
    }
    ASSERT_TRUE(pumpUntil([] { return AudioEngine::getPlayingAudioCount() == 0; }, 10.0));
    for (int id : ids) {
        EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    }
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(AudioEngine::play2d(scratchPath("missing.ogg")), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioEngineInstanceTest, ProfileLimitsInstancesAndStartDelay)
{
    std::string shortTone = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(shortTone.empty());
    AudioProfile twoAtOnce { "two", 2, 0.0 };
    int first = AudioEngine::play2d(shortTone, false, 1.0f, &twoAtOnce);
    int second = AudioEngine::play2d(shortTone, true, 1.0f, &twoAtOnce);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(AudioEngine::play2d(shortTone, false, 1.0f, &twoAtOnce), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("limited max instance of AudioProfile"),
        std::string::npos);
    ASSERT_TRUE(pumpUntil([&] { return AudioEngine::getState(first) == State::ERROR; }, 10.0));
    EXPECT_GE(AudioEngine::play2d(shortTone, false, 1.0f, &twoAtOnce), 0);
    AudioEngine::stopAll();

    test::ManualClock clock;
    AudioProfile spaced { "spaced", 0, 0.5 };
    EXPECT_GE(AudioEngine::play2d(shortTone, false, 1.0f, &spaced), 0);
    clock.advance(std::chrono::milliseconds(200));
    testing::internal::CaptureStdout();
    EXPECT_EQ(AudioEngine::play2d(shortTone, false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("limited minimum delay"), std::string::npos);
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_GE(AudioEngine::play2d(shortTone, false, 1.0f, &spaced), 0);
}

TEST_F(AudioEngineInstanceTest, VolumeIsClampedAndPauseWaitsForPlayback)
{
    std::string path = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(path.empty());
    int loud = AudioEngine::play2d(path, true, 1.7f);
    ASSERT_GE(loud, 0);
    EXPECT_EQ(AudioEngine::getVolume(loud), 1.0f);
    AudioEngine::setVolume(loud, -3.0f);
    EXPECT_EQ(AudioEngine::getVolume(loud), 0.0f);

    // Still initialising: pause is ignored.
    AudioEngine::pause(loud);
    EXPECT_EQ(AudioEngine::getState(loud), State::INITIALIZING);
    ASSERT_TRUE(pumpUntil([&] { return AudioEngine::getState(loud) == State::PLAYING; }, 10.0));
    AudioEngine::pause(loud);
    EXPECT_EQ(AudioEngine::getState(loud), State::PAUSED);
    AudioEngine::resume(loud);
    EXPECT_EQ(AudioEngine::getState(loud), State::PLAYING);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(loud), State::PAUSED);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(loud), State::PLAYING);
}

TEST_F(AudioEngineInstanceTest, TwoStartsOfANewFileShareOneLoad)
{
    std::string path = makeToneOgg({ 0.4, 44100, 2, 440 });
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(AudioEngine::lazyInit());
    uint64_t tasksBefore = AudioEngine::getQueuedTaskCount();
    int first = AudioEngine::play2d(path, true);
    int second = AudioEngine::play2d(path, true);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(AudioEngine::getQueuedTaskCount(), tasksBefore + 1);
    EXPECT_EQ(AudioEngine::getImpl()->getCacheCount(), 1u);
    EXPECT_TRUE(pumpUntil(
        [&] {
            return AudioEngine::getState(first) == State::PLAYING
                && AudioEngine::getState(second) == State::PLAYING;
        },
        10.0));
}

// 3 s of 96 kHz stereo is above the 1 MiB of PCM that is decoded whole: it streams.
const ToneSpec kStreamedTone { 3.0, 96000, 2, 440 };

TEST_F(AudioEngineInstanceTest, StreamedSoundPlaysToItsEnd)
{
    std::string path = makeToneOgg(kStreamedTone);
    ASSERT_FALSE(path.empty());
    const auto started = std::chrono::steady_clock::now();
    int id = AudioEngine::play2d(path);
    ASSERT_GE(id, 0);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return finished; }, 30.0));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(elapsed, 2.9);
    EXPECT_TRUE(AudioEngine::getImpl()->findCache(path)->isStreamed());
}

TEST_F(AudioEngineInstanceTest, LoopingStreamStartsAgainAtItsEnd)
{
    std::string path = makeToneOgg(kStreamedTone);
    ASSERT_FALSE(path.empty());
    int id = AudioEngine::play2d(path, true);
    ASSERT_GE(id, 0);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }, 10.0));
    pumpFor(3.6);
    EXPECT_FALSE(finished);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::stop(id);
    EXPECT_FALSE(finished); // a stopped sound reports no finish
    EXPECT_EQ(AudioEngine::getImpl()->getPlayerCount(), 0u);
}

TEST_F(AudioEngineInstanceTest, EndingTheEngineWhileSoundsLoadAndStreamLeavesNothingRunning)
{
    std::string streamed = makeToneOgg(kStreamedTone);
    std::string small = makeToneOgg({ 0.3, 22050, 1, 440 });
    ASSERT_FALSE(streamed.empty());
    ASSERT_GE(AudioEngine::play2d(streamed, true), 0);
    ASSERT_GE(AudioEngine::play2d(small, true), 0);
    pumpFor(0.2);
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getImpl(), nullptr);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0u);
    // The engine starts again after an end.
    EXPECT_GE(AudioEngine::play2d(small), 0);
}

} // namespace
} // namespace kiln::experimental
