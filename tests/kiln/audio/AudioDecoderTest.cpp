#include "AudioTestSupport.h"

#include "kiln/audio/AudioCache.h"
#include "kiln/audio/AudioDecoder.h"
#include "kiln/audio/AudioDecoderOgg.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/AudioEngineImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace kiln::experimental {
namespace {

using test::makeToneMp3;
using test::makeToneOgg;
using test::scratchPath;
using test::ToneSpec;

class AudioDecoderTest : public test::AudioEngineTest { };

std::unique_ptr<AudioDecoder> openDecoder(const std::string& path)
{
    std::unique_ptr<AudioDecoder> decoder(AudioDecoder::createDecoder(path, true));
    if (decoder && !decoder->open(path)) {
        decoder.reset();
    }
    return decoder;
}

std::vector<int16_t> decodeAll(AudioDecoder& decoder)
{
    std::vector<int16_t> samples;
    std::vector<char> chunk(4096 * decoder.getBytesPerFrame());
    while (uint32_t got = decoder.read(4096, chunk.data())) {
        auto* first = reinterpret_cast<const int16_t*>(chunk.data());
        samples.insert(samples.end(), first, first + got * decoder.getBytesPerFrame() / 2);
    }
    return samples;
}

// Sign changes per second of the first channel: twice the frequency of a sine.
double zeroCrossingFrequency(const std::vector<int16_t>& samples, int channels, int rate)
{
    int crossings = 0;
    for (size_t i = static_cast<size_t>(channels); i < samples.size(); i += static_cast<size_t>(channels)) {
        if ((samples[i - static_cast<size_t>(channels)] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    double seconds = static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate;
    return crossings / 2.0 / seconds;
}

TEST_F(AudioDecoderTest, OggMp3AndWavDecodeToSixteenBitFrames)
{
    ToneSpec spec { 0.5, 44100, 2, 440 };
    struct Case {
        std::string path;
        bool exactLength;
    };
    for (const Case& c : { Case { makeToneOgg(spec), true }, Case { makeToneMp3(spec), false },
             Case { test::makeToneWav(spec), true } }) {
        ASSERT_FALSE(c.path.empty());
        auto decoder = openDecoder(c.path);
        ASSERT_TRUE(decoder) << c.path;
        EXPECT_EQ(decoder->getSampleRate(), 44100u);
        EXPECT_EQ(decoder->getChannelCount(), 2u);
        EXPECT_EQ(decoder->getBytesPerFrame(), 4u);
        if (c.exactLength) {
            EXPECT_EQ(decoder->getTotalFrames(), 22050u);
        } else {
            // The MP3 encoder pads the stream by up to a few frames of 1152 samples.
            EXPECT_NEAR(decoder->getTotalFrames(), 22050.0, 3000.0);
        }
        std::vector<int16_t> samples = decodeAll(*decoder);
        EXPECT_EQ(samples.size() / 2, decoder->getTotalFrames()) << c.path;
        EXPECT_NEAR(zeroCrossingFrequency(samples, 2, 44100), 440.0, 20.0) << c.path;

        // Past the end the fixed read zero-fills and reports what it decoded.
        ASSERT_TRUE(decoder->seek(decoder->getTotalFrames() - 10));
        std::vector<char> buffer(100 * 4, 'x');
        EXPECT_EQ(decoder->readFixedFrames(100, buffer.data()), 10u);
        EXPECT_EQ(std::count(buffer.begin() + 40, buffer.end(), 0), static_cast<long>(buffer.size() - 40));
        ASSERT_TRUE(decoder->seek(0));
        EXPECT_EQ(decoder->tell(), 0u);
    }
}

TEST_F(AudioDecoderTest, BadFilesFailToOpen)
{
    std::string ogg = makeToneOgg({ 0.5, 22050, 1, 440 });
    ASSERT_FALSE(ogg.empty());
    std::string bytes = brimvale::test::readFile(ogg);
    std::string garbage(4000, '\0');
    std::mt19937 random(7);
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        { "truncated.ogg", bytes.substr(0, 60) },
        { "header_then_garbage.ogg", bytes.substr(0, 28) + garbage },
        { "empty.ogg", "" },
        { "empty.mp3", "" },
        { "random.mp3", garbage },
    };
    for (const Case& c : cases) {
        std::string path = scratchPath(c.name);
        brimvale::test::writeFile(path, c.content);
        auto decoder = openDecoder(path);
        EXPECT_FALSE(decoder && decoder->getTotalFrames() > 0) << c.name;
    }
    // WAV files are for the simple audio engine only.
    EXPECT_EQ(AudioDecoder::createDecoder(scratchPath("tone.wav")), nullptr);
    EXPECT_EQ(AudioDecoder::createDecoder(scratchPath("song.mid")), nullptr);
    std::unique_ptr<AudioDecoder> upper(AudioDecoder::createDecoder("LOUD.OGG"));
    EXPECT_NE(upper, nullptr);
}

// Loads a file through the engine and waits for its load callback.
AudioCache* loadCache(test::AudioEngineTest& fixture, const std::string& path, bool* ok,
    const std::function<bool(const std::function<bool()>&, double)>& pump)
{
    // Shared with the callback, which may still come after the wait gave up.
    struct Answer {
        bool called = false;
        bool success = false;
    };
    auto answer = std::make_shared<Answer>();
    AudioEngine::preload(path, [answer](bool success) {
        answer->called = true;
        answer->success = success;
    });
    EXPECT_TRUE(pump([&] { return answer->called; }, 20.0));
    if (answer->called)
        *ok = answer->success;
    (void)fixture;
    return AudioEngine::getImpl() ? AudioEngine::getImpl()->findCache(path) : nullptr;
}

TEST_F(AudioDecoderTest, SmallFilesDecodeWholeAndLargeOnesStream)
{
    auto pump
        = [this](const std::function<bool()>& done, double seconds) { return pumpUntil(done, seconds); };
    std::string whole = makeToneOgg({ 5.0, 44100, 2, 440 });
    std::string streamed = makeToneOgg({ 6.0, 44100, 2, 440 });
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(streamed.empty());

    bool ok = false;
    AudioCache* cache = loadCache(*this, whole, &ok, pump);
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(cache->isStreamed());
    EXPECT_EQ(cache->_totalFrames, 220500u);
    EXPECT_EQ(cache->_framesRead, 220500u);
    EXPECT_EQ(cache->_format, AL_FORMAT_STEREO16);
    EXPECT_TRUE(alIsBuffer(cache->_alBufferId));

    cache = loadCache(*this, streamed, &ok, pump);
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(cache->isStreamed());
    // Only three 50 ms buffers of PCM are kept, not the whole song.
    EXPECT_EQ(cache->_queBufferFrames, 2205u);
    for (int i = 0; i < QUEUEBUFFER_NUM; ++i) {
        EXPECT_EQ(cache->_queBufferSize[i], 2205 * 4);
        EXPECT_NE(cache->_queBuffers[i], nullptr);
    }
    EXPECT_EQ(cache->_pcmData, nullptr);
}

// A decoder that announces fewer frames than the file holds.
class ShortReportingDecoder : public AudioDecoderOgg {
public:
    bool open(const std::string& path) override
    {
        if (!AudioDecoderOgg::open(path)) {
            return false;
        }
        _totalFrames -= 1000;
        return true;
    }
};

TEST_F(AudioDecoderTest, FramesPastTheAnnouncedEndAreKept)
{
    std::string path = makeToneOgg({ 0.5, 44100, 1, 440 });
    ASSERT_FALSE(path.empty());
    std::vector<int16_t> expected;
    {
        auto decoder = openDecoder(path);
        ASSERT_TRUE(decoder);
        expected = decodeAll(*decoder);
    }
    AudioDecoder::setFactory([](const std::string&) { return new ShortReportingDecoder(); });
    bool ok = false;
    AudioCache* cache = loadCache(
        *this, path, &ok, [this](const std::function<bool()>& d, double s) { return pumpUntil(d, s); });
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cache->_totalFrames, 22050u);
    EXPECT_EQ(cache->_framesRead, 22050u);
    ASSERT_EQ(expected.size(), 22050u);
    auto* pcm = reinterpret_cast<const int16_t*>(cache->_pcmData);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pcm));
}

TEST_F(AudioDecoderTest, DestroyingACacheBeforeItsLoadStartsReturnsOnceTheTaskRuns)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    // Hold every worker so that the load task stays queued. The gate is shared with the
    // workers: a released worker may not wake before this test body has returned.
    struct Gate {
        std::mutex mutex;
        std::condition_variable condition;
        bool release = false;
        std::atomic<int> held { 0 };
    };
    auto gate = std::make_shared<Gate>();
    for (int i = 0; i < 4; ++i) {
        AudioEngine::addTask([gate] {
            ++gate->held;
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->condition.wait(lock, [&] { return gate->release; });
        });
    }
    while (gate->held < 4) {
        std::this_thread::yield();
    }
    std::string path = makeToneOgg({ 0.5, 44100, 2, 440 });
    auto* cache = new AudioCache();
    cache->_fileFullPath = path;
    auto destroyed = cache->_isDestroyed;
    AudioEngine::addTask(cache->makeReadDataTask());

    std::thread releaser([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->release = true;
        gate->condition.notify_all();
    });
    delete cache; // waits until the task has seen the destroyed flag
    releaser.join();
    EXPECT_TRUE(*destroyed);
}

} // namespace
} // namespace kiln::experimental
