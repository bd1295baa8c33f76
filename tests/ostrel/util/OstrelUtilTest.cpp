// String, number, path and file helpers.
#include "kiln/base/UserDefault.h"
#include "kiln/platform/FileUtils.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/FileHooks.h"
#include "ostrel/util/KilnUserDefaults.h"
#include "ostrel/util/PathUtils.h"
#include "ostrel/util/StringUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace ostrel;
using brimvale::test::TempDir;

namespace {

TEST(OstrelUtil, TextHelpers)
{
    std::string text = "  in ner  ";
    trim(text, " ");
    EXPECT_EQ(text, "in ner");
    text = "xxxx";
    trim(text, "x");
    EXPECT_EQ(text, "");
    text = "\t a";
    trimLeft(text);
    EXPECT_EQ(text, "a");

    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_FALSE(endsWith("a", "ba"));
    EXPECT_TRUE(isHexString(""));
    EXPECT_TRUE(isHexString("09afAF"));
    EXPECT_FALSE(isHexString("0x1f"));
    EXPECT_EQ(join({ "a", "b", "c" }, ","), "a,b,c");
    EXPECT_EQ(join({ "a" }, ","), "a");
    EXPECT_EQ(join({}, ","), "");

    std::string mixed = "AbC1";
    toLowerCase(mixed);
    EXPECT_EQ(mixed, "abc1");
    toUpperCase(mixed);
    EXPECT_EQ(mixed, "ABC1");
    EXPECT_TRUE(equalsIgnoreCase("Hello", "hELLO"));
    EXPECT_FALSE(equalsIgnoreCase("Hello", "Hell"));

    const auto matches = regexFindAll("xA a XA", "xa");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0], std::make_pair(size_t { 0 }, size_t { 2 }));
    EXPECT_EQ(matches[1], std::make_pair(size_t { 5 }, size_t { 2 }));
    EXPECT_TRUE(regexFindAll("abc", "(").empty()) << "a bad pattern finds nothing";
}

TEST(OstrelUtil, Split)
{
    struct Row {
        const char* text;
        char separator;
        int32_t maxParts;
        std::vector<std::string> parts;
    };
    const Row rows[] = {
        { "1.2.3", '.', -1, { "1", "2", "3" } },
        { "a..b", '.', -1, { "a", "", "b" } },
        { "abc", ':', 1, { "abc" } },
        { "a:b", ':', 0, { "a", "b" } },
        { "a:b:c", ':', 2, { "a", "b:c" } },
        { ":", ':', -1, { "", "" } },
        { "a:", ':', -1, { "a", "" } },
        { "", ':', -1, {} },
    };
    for (const auto& row : rows)
        EXPECT_EQ(split(row.text, row.separator, row.maxParts), row.parts) << row.text;
}

TEST(OstrelUtil, QueryStringSkipsPiecesWithoutValue)
{
    AttrDictionary out;
    parseQueryString("a=1&b&&c=3=4&a=5&=x", out);
    EXPECT_EQ(out.getValue("a").getString(), "5");
    EXPECT_EQ(out.getValue("c").getString(), "3");
    EXPECT_FALSE(out.contains("b"));
    EXPECT_EQ(out.getValue("").getString(), "x");
    EXPECT_EQ(out.size(), 3u);
}

TEST(OstrelUtil, NumbersAndText)
{
    EXPECT_EQ(stringToInt("12ab"), 12);
    EXPECT_EQ(stringToInt("  -7"), -7);
    EXPECT_EQ(stringToLong("abc"), 0);
    EXPECT_EQ(stringToInt64("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(stringToInt64("-99999999999999999999"), INT64_MIN);
    EXPECT_EQ(stringToUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(stringToULong("42x"), 42u);
    EXPECT_FLOAT_EQ(stringToFloat("2.5e1"), 25.0f);
    EXPECT_DOUBLE_EQ(stringToDouble(" 0.5 "), 0.5);
    EXPECT_EQ(stringToDouble("x"), 0.0);
    EXPECT_EQ(stringToUnsigned("17 apples"), 17u);
    EXPECT_EQ(stringToUnsigned("apples"), 0u);

    EXPECT_EQ(toString(0.1f), "0.1");
    EXPECT_EQ(toString(0.1, 16), "0.1");
    EXPECT_EQ(toString(1.0 / 3), "0.333333");
    EXPECT_EQ(toString(true), "1");
    EXPECT_EQ(toString(-5), "-5");
    EXPECT_EQ(toString(int64_t { 5000000000 }), "5000000000");
}

TEST(OstrelUtil, Utf16Conversion)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u16string wide = utf8ToWide(text);
    EXPECT_EQ(wide, u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(wideToUtf8(wide.c_str()), text);
    EXPECT_EQ(utf8ToWide(""), u"");
    EXPECT_EQ(utf8ToWide("\xFF"
                         "a\xE2\x82"),
        u"\uFFFDa\uFFFD");
    EXPECT_EQ(utf8ToWide("\xC0\x80"), u"\uFFFD") << "overlong forms are refused";
    const char16_t unpaired[] = { u'a', 0xD800, u'b', 0 };
    EXPECT_EQ(wideToUtf8(unpaired), "");
    EXPECT_EQ(wideToUtf8(nullptr), "");
}

TEST(OstrelUtil, PathHelpers)
{
    std::string path = "a/b//";
    removeTrailingSlash(path);
    EXPECT_EQ(path, "a/b/");
    addTrailingSlash(path);
    EXPECT_EQ(path, "a/b/");
    path = "a";
    addTrailingSlash(path);
    EXPECT_EQ(path, "a/");
    EXPECT_EQ(lastPathComponent("dir/sub/file.txt"), "file.txt");
    EXPECT_EQ(lastPathComponent("file"), "file");
    EXPECT_EQ(removeExtension("archive.tar.gz"), "archive.tar");
    EXPECT_EQ(toNativePath("a/b"), "a/b");
}

TEST(OstrelUtil, FoldersAndListing)
{
    TempDir dir;
    const std::string nested = dir.file("one/two/three");
    ASSERT_TRUE(createDirectories(nested));
    EXPECT_TRUE(createDirectories(nested)) << "an existing folder is no error";
    struct stat info { };
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    brimvale::test::writeFile(dir.path() / "one" / "a.txt", "12345");
    brimvale::test::writeFile(dir.path() / "one" / "two" / "b.json", "12");
    EXPECT_FALSE(createDirectories(dir.file("one/a.txt/sub")));

    std::vector<std::string> files;
    EXPECT_TRUE(listFiles(dir.file("one"), files, true));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string> { dir.file("one/a.txt"), dir.file("one/two/b.json") }));
    files.clear();
    EXPECT_TRUE(
        listFiles(dir.file("one"), files, false, [](const std::string& p) { return endsWith(p, ".txt"); }));
    EXPECT_EQ(files.size(), 1u);
    std::vector<std::string> folders;
    EXPECT_TRUE(listDirectory(dir.file("one"), folders, ListKind::Directories, true));
    EXPECT_EQ(folders.size(), 2u);
    files.clear();
    EXPECT_FALSE(listFiles(dir.file("one/a.txt"), files, true));
    EXPECT_TRUE(files.empty());

    EXPECT_EQ(fileSize(dir.file("one/a.txt")), 5u);
    EXPECT_EQ(fileSize(dir.file("none")), 0u);
    EXPECT_EQ(pathSize(dir.file("one")), 7u);
    EXPECT_TRUE(isDirectory(nested));
    EXPECT_FALSE(isDirectory(dir.file("one/a.txt")));
}

TEST(OstrelUtil, RemoveFilesStopsAtTheFirstFailure)
{
    TempDir dir;
    for (const char* name : { "1", "2", "3" })
        brimvale::test::writeFile(dir.path() / name, "x");
    std::vector<std::string> order;
    listFiles(dir.path().string(), order, false);
    ASSERT_EQ(order.size(), 3u);

    struct Forgetting : IFileLookupCache {
        std::vector<std::string> forgotten;
        void forget(const std::string& name) override { forgotten.push_back(name); }
    };
    auto cache = std::make_shared<Forgetting>();
    setFileLookupCache(cache);
    // The second file vanishes behind the helper's back, so removing it fails.
    const bool removed = removeFiles(
        dir.path().string(),
        [&](const std::string& path) {
            if (path == order[1])
                std::filesystem::remove(path);
            return true;
        },
        false);
    setFileLookupCache(nullptr);
    EXPECT_FALSE(removed);
    EXPECT_FALSE(std::filesystem::exists(order[0]));
    EXPECT_TRUE(std::filesystem::exists(order[2])) << "nothing is removed after a failure";
    EXPECT_EQ(cache->forgotten, (std::vector<std::string> { order[0], order[1] }));
}

// A one-entry archive made with minizip's writer.
std::string makeZip(const TempDir& dir)
{
    const std::string path = dir.file("made.zip");
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    zipOpenNewFileInZip(
        zip, "entry.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, "hello", 5);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    const std::string bytes = brimvale::test::readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST(OstrelUtil, DownloadedZipsAreChecked)
{
    TempDir dir;
    struct Index : IBundleIndex {
        std::vector<std::string> offered;
        std::vector<std::string> unmounted;
        bool accept = true;
        void unmount(const std::string& path) override { unmounted.push_back(path); }
        bool offer(const std::string& path) override
        {
            offered.push_back(path);
            return accept;
        }
    };
    auto index = std::make_shared<Index>();
    setBundleIndex(index);

    const std::string damaged = dir.file("damaged.zip");
    EXPECT_FALSE(writeDownloadedFile("not a zip", 9, damaged));
    EXPECT_FALSE(std::filesystem::exists(damaged));
    EXPECT_TRUE(index->offered.empty()) << "a damaged archive never reaches its final name";
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator())
        << "nor leaves a temporary file";

    const std::string zipBytes = makeZip(dir);
    const std::string good = dir.file("good.zip");
    EXPECT_TRUE(writeDownloadedFile(zipBytes.data(), zipBytes.size(), good));
    EXPECT_TRUE(std::filesystem::exists(good));

    setZipCheckEnabled(false);
    EXPECT_TRUE(writeDownloadedFile("not a zip", 9, damaged));
    setZipCheckEnabled(true);

    index->accept = false;
    const std::string rejected = dir.file("rejected.bin");
    EXPECT_FALSE(writeDownloadedFile("x", 1, rejected));
    EXPECT_FALSE(std::filesystem::exists(rejected));
    EXPECT_FALSE(writeDownloadedFile("x", 1, dir.file("missing/folder/x.bin")));
    setBundleIndex(nullptr);
}

TEST(OstrelUtil, AtomicWritesKeepTheOldFileOnFailure)
{
    TempDir dir;
    const std::string path = dir.file("file.json");
    ASSERT_TRUE(writeFileAtomically("old", 3, path));
    ASSERT_TRUE(writeFileAtomically("new", 3, path));
    EXPECT_EQ(brimvale::test::readFile(path), "new");
    EXPECT_FALSE(writeFileAtomically("x", 1, dir.file("missing/file.json")));
    std::vector<std::string> left;
    listFiles(dir.path().string(), left, true);
    EXPECT_EQ(left, std::vector<std::string> { path }) << "no temporary file is left behind";
}

} // namespace

namespace {

TEST(OstrelUtil, AppFoldersFollowXdgAndCachesEmpty)
{
    const std::string data = std::getenv("XDG_DATA_HOME");
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    const AppDirectories folders = appDirectories();
    EXPECT_EQ(folders.localData, data + "/Corvane/Global");
    EXPECT_EQ(folders.roamingData, config + "/Corvane/Global");
    EXPECT_EQ(folders.cache, cache + "/Corvane/Global");

    brimvale::test::writeFile(folders.cache + "/bundle.zip", "x");
    brimvale::test::writeFile(folders.cache + "/localization/en.json", "{}");
    clearCaches();
    std::vector<std::string> left;
    listFiles(folders.cache, left, true);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(isDirectory(folders.cache + "/localization")) << "folders stay, files go";
}

} // namespace

namespace {

// The framework's settings go to the engine's "UserDefault.xml" and are there after a
// restart; 64-bit values keep all their bits.
TEST(OstrelUtil, KilnUserDefaultsWriteThroughToTheEngineFile)
{
    brimvale::test::TempDir dir;
    kiln::UserDefault::purgeProcessState();
    kiln::FileUtils::getInstance()->setWritablePath(dir.path().string() + "/");
    ostrel::KilnUserDefaults defaults;
    EXPECT_EQ(defaults.getInt64("t", -1), -1);
    defaults.setInt64("t", 4'102'444'800'123LL);
    defaults.setBool("b", true);
    defaults.setString("s", "x y");
    defaults.flush();
    kiln::UserDefault::purgeProcessState();
    EXPECT_EQ(defaults.getInt64("t", 0), 4'102'444'800'123LL);
    EXPECT_TRUE(defaults.getBool("b", false));
    EXPECT_EQ(defaults.getString("s", ""), "x y");
    EXPECT_NE(brimvale::test::readFile(dir.path() / "UserDefault.xml").find("key=\"t\""), std::string::npos);
    kiln::UserDefault::purgeProcessState();
}

} // namespace
