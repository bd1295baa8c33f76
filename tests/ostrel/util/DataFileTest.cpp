// The byte buffer: whole-file reads that keep the old content on failure, ranges,
// ownership hand-over and copies.
#include "ostrel/util/Data.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ostrel;
using brimvale::test::TempDir;

namespace {

TEST(DataFile, MissingFileKeepsTheBufferAndLogs)
{
    TempDir dir;
    Data data("kept");
    const std::string path = dir.file("missing.bin");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.readFromFile(path));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("[E] Error opening file " + path + ": (code: No such file or directory)"), std::string::npos)
        << log;
    EXPECT_EQ(data.toString(), "kept");

    EXPECT_FALSE(data.readFromFile(dir.path().string())) << "a folder is not a file";
    EXPECT_EQ(data.toString(), "kept");
}

TEST(DataFile, ReadsWholeFilesIncludingEmptyOnes)
{
    TempDir dir;
    brimvale::test::writeFile(dir.path() / "empty", "");
    brimvale::test::writeFile(dir.path() / "abc", std::string("a\0c", 3));
    Data data("previous");
    ASSERT_TRUE(data.readFromFile(dir.file("empty")));
    EXPECT_EQ(data.getSize(), 0u);
    ASSERT_TRUE(data.readFromFile(dir.file("abc")));
    EXPECT_EQ(data.getSize(), 3u);
    EXPECT_EQ(data.toString(), std::string("a\0c", 3));
    EXPECT_TRUE(data.isOwned());
}

TEST(DataFile, RangesAndOwnership)
{
    Data data(std::string("abc"));
    EXPECT_EQ(data.toString(0, -1), "abc");
    EXPECT_EQ(data.toString(1, 2), "b");
    EXPECT_EQ(data.toString(2, 99), "c");
    EXPECT_EQ(data.toString(3, 1), "");

    Data copy(data);
    EXPECT_NE(copy.getBytes(), data.getBytes());
    EXPECT_EQ(copy.toString(), "abc");
    const Data emptyCopy { Data() };
    EXPECT_EQ(emptyCopy.getBytes(), nullptr);

    unsigned char* bytes = data.release();
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0u);
    EXPECT_FALSE(data.isOwned());
    EXPECT_EQ(bytes[1], 'b');
    Data adopted = Data::adopt(bytes, 3); // frees the bytes when it goes

    Data moved(std::move(copy));
    EXPECT_EQ(moved.toString(), "abc");
    EXPECT_EQ(copy.getBytes(), nullptr);
    EXPECT_FALSE(copy.isOwned());
    moved = std::move(adopted);
    EXPECT_EQ(moved.toString(), "abc");

    Data fromBytes("xyz", 2);
    EXPECT_EQ(fromBytes.toString(), "xy");
    EXPECT_EQ(Data(uint32_t { 5 }).getSize(), 5u);
}

TEST(DataFile, WritesFiles)
{
    TempDir dir;
    Data data(std::string("payload"));
    ASSERT_TRUE(data.writeToFile(dir.file("out.bin")));
    EXPECT_EQ(brimvale::test::readFile(dir.path() / "out.bin"), "payload");
    EXPECT_FALSE(data.writeToFile(dir.file("no/such/folder/out.bin")));
    EXPECT_FALSE(data.writeToFile("/dev/full")) << "a full disk is a failed write";
}

// A view never frees what it shows; appending to it makes an owned copy first, and
// appends grow the capacity geometrically instead of by the amount added.
TEST(DataFile, ViewsAndAppends)
{
    char external[] = "abc";
    {
        ostrel::Data view = ostrel::Data::wrap(external, 3);
        EXPECT_FALSE(view.isOwned());
        EXPECT_EQ(view.getBytes(), reinterpret_cast<unsigned char*>(external));
        ostrel::Data copy(view);
        EXPECT_TRUE(copy.isOwned());
        EXPECT_NE(copy.getBytes(), view.getBytes());
        ASSERT_TRUE(view.append("de", 2));
        EXPECT_TRUE(view.isOwned());
        EXPECT_EQ(view.toString(), "abcde");
    }
    EXPECT_STREQ(external, "abc");

    ostrel::Data grown;
    uint32_t reallocations = 0;
    const unsigned char* last = nullptr;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(grown.append("0123456789", 10));
        if (grown.getBytes() != last)
            ++reallocations;
        last = grown.getBytes();
    }
    EXPECT_EQ(grown.getSize(), 10000u);
    EXPECT_EQ(grown.toString(9990), "0123456789");
    EXPECT_LT(reallocations, 20u);
    EXPECT_TRUE(grown.append(nullptr, 0));
}

} // namespace
