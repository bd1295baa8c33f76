// Real output: OpenAL Soft's wave-writer backend records what the engine plays into a
// WAV file, which must hold the tone that was played. This program makes no OpenAL call
// before its test switches the backend, so it keeps its own process.

#include "AudioTestSupport.h"

#include "kiln/audio/AudioEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kiln::experimental {
namespace {

class AudioOutputTest : public test::AudioEngineTest { };

uint32_t readLe32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST_F(AudioOutputTest, PlayedToneReachesTheDeviceOutput)
{
    brimvale::test::TempDir dir;
    const std::string wavOut = dir.file("out.wav");
    const std::string conf = dir.file("alsoft.conf");
    brimvale::test::writeFile(conf,
        "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile "
        "= " + wavOut
            + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    std::string tone = test::makeToneOgg({ 0.5, 44100, 2, 440 });
    ASSERT_FALSE(tone.empty());
    int id = AudioEngine::play2d(tone);
    ASSERT_GE(id, 0);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    ASSERT_TRUE(pumpUntil([&] { return finished; }, 10.0));
    AudioEngine::end(); // closes the device, which completes the file
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("ALSOFT_CONF");

    std::string bytes = brimvale::test::readFile(wavOut);
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    ASSERT_EQ(bytes.substr(8, 4), "WAVE");
    size_t at = 12;
    size_t dataStart = 0;
    size_t dataSize = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    while (at + 8 <= bytes.size()) {
        std::string id4 = bytes.substr(at, 4);
        uint32_t size = readLe32(bytes, at + 4);
        if (id4 == "fmt ") {
            std::memcpy(&channels, bytes.data() + at + 10, 2);
            std::memcpy(&rate, bytes.data() + at + 12, 4);
            std::memcpy(&bits, bytes.data() + at + 22, 2);
        } else if (id4 == "data") {
            dataStart = at + 8;
            dataSize = std::min<size_t>(size, bytes.size() - dataStart);
            break;
        }
        at += 8 + size + (size & 1);
    }
    ASSERT_GT(dataStart, 0u);
    ASSERT_EQ(bits, 16);
    ASSERT_GT(channels, 0);
    ASSERT_GT(rate, 0u);

    std::vector<int16_t> left;
    for (size_t i = dataStart; i + 2 * channels <= dataStart + dataSize; i += 2u * channels) {
        int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, 2);
        left.push_back(sample);
    }
    // The sounding part: from the first to the last clearly non-silent sample.
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 500) {
        ++first;
    }
    size_t last = left.size();
    while (last > first && std::abs(left[last - 1]) < 500) {
        --last;
    }
    ASSERT_GT(last - first, rate / 4) << "the output is silent";
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0)) {
            ++crossings;
        }
    }
    double frequency = crossings / 2.0 / (static_cast<double>(last - first) / rate);
    EXPECT_NEAR(frequency, 440.0, 20.0);
}

} // namespace
} // namespace kiln::experimental
