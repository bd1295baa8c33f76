// Every input kept under tests/fixtures/fuzz/fuzz_command_answer/ (seeds and inputs that
// once crashed the answer fuzzer) goes through the fuzz entry point again.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(CommandPacket, AnswerFuzzInputsReplay)
{
    const auto folder = brimvale::test::fixturesDir() / "fuzz" / "fuzz_command_answer";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = brimvale::test::readFile(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
