#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace brimvale::test {

using FuzzEntry = int (*)(const uint8_t* bytes, size_t size);

// Feeds every input kept under tests/fixtures/fuzz/<target>/ (seeds and inputs that once
// crashed the fuzzer) through the fuzz entry point again; a crash fails the test program.
inline void replayFuzzInputs(const std::string& target, FuzzEntry entry)
{
    const auto folder = fixturesDir() / "fuzz" / target;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = readFile(file.path());
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace brimvale::test
