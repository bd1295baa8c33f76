// Every input kept for the effect-file fuzzer (seeds and inputs that once crashed it)
// goes through the fuzz entry point again; the reader's answers on them are checked too.
#include "ostrel/efk/EffectData.h"
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(EffectFile, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_effect_file", LLVMFuzzerTestOneInput);
}

TEST(EffectFile, RecordsRoundTripAndBadOnesSayWhy)
{
    efk::EffectData data;
    data.distortion = true;
    data.duration = 2.5f;
    data.particleCount = 12;
    data.particleSize = 3.0f;
    data.particleSpeed = -4.0f;
    const std::string bytes = efk::serializeEffectData(data);
    ASSERT_EQ(bytes.size(), efk::EffectData::kFileSize);
    efk::EffectData read;
    std::string error;
    ASSERT_TRUE(
        efk::parseEffectData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, error));
    EXPECT_TRUE(read.distortion);
    EXPECT_EQ(read.duration, 2.5f);
    EXPECT_EQ(read.particleCount, 12);
    EXPECT_EQ(read.particleSpeed, -4.0f);

    auto patched = [&](size_t at, const std::string& replacement) {
        std::string copy = bytes;
        copy.replace(at, replacement.size(), replacement);
        return copy;
    };
    const std::pair<std::string, const char*> bad[] = {
        { bytes.substr(0, 25), "effect file too short" },
        { bytes + "x", "effect file has trailing bytes" },
        { patched(0, "XXXX"), "not an effect file" },
        { patched(4, std::string("\x02\x00", 2)), "unknown effect file version" },
        { patched(6, std::string("\x02\x00", 2)), "unknown effect flags" },
        { patched(8, std::string("\x00\x00\x00\x00", 4)), "bad effect duration" },
        { patched(12, std::string("\xff\xff", 2)), "too many particles" },
        { patched(14, std::string("\x00\x00\x80\xbf", 4)), "bad particle parameters" },
    };
    for (const auto& [input, reason] : bad) {
        error.clear();
        EXPECT_FALSE(
            efk::parseEffectData(reinterpret_cast<const uint8_t*>(input.data()), input.size(), read, error));
        EXPECT_EQ(error, reason);
    }
}

} // namespace
