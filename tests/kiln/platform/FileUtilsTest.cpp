// File utilities: name resolution, caching, the read hook, whole-file reads and writes,
// zip entries and the file-system operations, on real files in temporary folders.
#include "kiln/platform/FileUtilsLinux.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using kiln::Data;
using kiln::FileUtils;
using kiln::Value;
using kiln::ValueMap;
using Strings = std::vector<std::string>;

// The Linux file utilities with their probes counted and their cache visible.
class ProbedFileUtils : public kiln::FileUtilsLinux {
public:
    bool isFileExistInternal(const std::string& path) const override
    {
        ++probes;
        return FileUtilsLinux::isFileExistInternal(path);
    }
    const std::unordered_map<std::string, std::string>& cache() const { return _fullPathCache; }
    mutable std::atomic<int> probes { 0 };
};

// Serves a few names from memory, as the framework's downloaded-asset store does.
class MemoryReadHook : public FileUtils::ReadHook {
public:
    std::map<std::string, std::string> files;
    Data readFile(const std::string& name) override
    {
        Data d;
        if (auto it = files.find(name); it != files.end())
            d.copy(reinterpret_cast<const unsigned char*>(it->second.data()),
                static_cast<ssize_t>(it->second.size()));
        return d;
    }
    bool hasFile(const std::string& name) override { return files.count(name) > 0; }
};

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fu.init();
        fu.setDefaultResourceRootPath(root());
        fu.setSearchPaths({});
    }
    std::string root() const { return dir.path().string() + "/"; }
    void put(const std::string& name, const std::string& bytes = "x")
    {
        brimvale::test::writeFile(dir.path() / name, bytes);
    }

    brimvale::test::TempDir dir;
    ProbedFileUtils fu;
};

TEST(FileUtilsSearchPaths, BuiltAroundTheRoot)
{
    ProbedFileUtils fu;
    fu.init();
    fu.setDefaultResourceRootPath("/r/game/");
    fu.setSearchPaths({ "extra" });
    EXPECT_EQ(fu.getSearchPaths(), (Strings { "/r/game/extra/", "/r/game/" }));
    fu.setSearchPaths({});
    EXPECT_EQ(fu.getSearchPaths(), (Strings { "/r/game/" }));
    fu.setSearchPaths({ "/r/game/" });
    EXPECT_EQ(fu.getSearchPaths(), (Strings { "/r/game/" }));
    fu.addSearchPath("extra", false);
    EXPECT_EQ(fu.getSearchPaths(), (Strings { "/r/game/", "/r/game/extra/" }));
    fu.addSearchPath("/abs", true);
    EXPECT_EQ(fu.getSearchPaths(), (Strings { "/abs/", "/r/game/", "/r/game/extra/" }));

    fu.setSearchResolutionsOrder({ "hd", "sd/" });
    EXPECT_EQ(fu.getSearchResolutionsOrder(), (Strings { "hd/", "sd/", "" }));
    fu.addSearchResolutionsOrder("ld", true);
    EXPECT_EQ(fu.getSearchResolutionsOrder(), (Strings { "ld/", "hd/", "sd/", "" }));

    // The root is replaced as given and the list is rebuilt only by setSearchPaths.
    fu.setDefaultResourceRootPath("/other");
    EXPECT_EQ(fu.getSearchPaths().front(), "/abs/");
    EXPECT_EQ(fu.getDefaultResourceRootPath(), "/other");
}

TEST_F(FileUtilsTest, ResolutionOrderIsTriedInsideEachSearchPath)
{
    put("extra/sd/a.png");
    put("hd/a.png");
    put("extra/b.png");
    put("hd/b.png");
    fu.setSearchPaths({ "extra" });
    fu.setSearchResolutionsOrder({ "hd", "sd" });
    EXPECT_EQ(fu.fullPathForFilename("a.png"), root() + "extra/sd/a.png");
    EXPECT_EQ(fu.fullPathForFilename("b.png"), root() + "extra/b.png");
    put("sub/hd/c.png");
    EXPECT_EQ(fu.fullPathForFilename("sub/c.png"), root() + "sub/hd/c.png");
    EXPECT_EQ(fu.fullPathForFilename("nothing.png"), "");
    EXPECT_EQ(fu.fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, CacheKeepsAnswersUntilPurged)
{
    put("a.png");
    put("front/a.png");
    EXPECT_EQ(fu.fullPathForFilename("a.png"), root() + "a.png");
    fu.addSearchPath(root() + "front", true);
    EXPECT_EQ(fu.getSearchPaths().front(), root() + "front/");
    EXPECT_EQ(fu.fullPathForFilename("a.png"), root() + "a.png");
    fu.purgeCachedEntries();
    EXPECT_EQ(fu.fullPathForFilename("a.png"), root() + "front/a.png");
    fu.addSearchPath("more", false);
    fu.purgeCachedEntryForFile("a.png");
    EXPECT_EQ(fu.cache().count("a.png"), 0u);

    const int before = fu.probes;
    for (int i = 0; i < 50; ++i)
        fu.fullPathForFilename("a.png");
    EXPECT_EQ(fu.probes - before, 1);
}

TEST_F(FileUtilsTest, AliasesAreCachedUnderTheRequestedName)
{
    put("b.png");
    fu.setFilenameLookupDictionary({ { "a.png", Value("b.png") } });
    EXPECT_EQ(fu.fullPathForFilename("a.png"), root() + "b.png");
    EXPECT_EQ(fu.cache().at("a.png"), root() + "b.png");
    EXPECT_EQ(fu.cache().count("b.png"), 0u);
    EXPECT_EQ(fu.fullPathFromRelativeFile("a.png", "/x/y/sheet.plist"), "/x/y/b.png");
    EXPECT_EQ(fu.fullPathFromRelativeFile("c.png", "sheet.plist"), "c.png");
}

TEST_F(FileUtilsTest, LookupDictionaryNeedsVersionOne)
{
    put("b.png");
    const auto lookup = [](const std::string& version) {
        return "<plist><dict><key>metadata</key>" + version
            + "<key>filenames</key><dict><key>a.png</key><string>b.png</string></dict></dict></plist>";
    };
    put("v2.plist", lookup("<dict><key>version</key><integer>2</integer></dict>"));
    put("vs.plist", lookup("<string>1</string>"));
    put("v1.plist", lookup("<dict><key>version</key><integer>1</integer></dict>"));
    put("nofilenames.plist",
        "<plist><dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
        "<key>filenames</key><string>oops</string></dict></plist>");
    for (const char* ignored : { "v2.plist", "vs.plist", "nofilenames.plist", "missing.plist" }) {
        fu.loadFilenameLookupDictionaryFromFile(ignored);
        EXPECT_EQ(fu.getNewFilename("a.png"), "a.png") << ignored;
    }
    fu.loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(fu.getNewFilename("a.png"), "b.png");
}

TEST_F(FileUtilsTest, ReadHookFilesResolveUnchangedAndReadThroughTheHook)
{
    MemoryReadHook hook;
    hook.files["mem/x.txt"] = "from memory";
    put("mem/x.txt", "from disk");
    put("disk.txt", "disk only");
    fu.setReadHook(&hook);
    EXPECT_EQ(fu.fullPathForFilename("mem/x.txt"), "mem/x.txt");
    EXPECT_TRUE(fu.isFileExist("mem/x.txt"));
    EXPECT_EQ(fu.getStringFromFile("mem/x.txt"), "from memory");
    const Data d = fu.getDataFromFile("mem/x.txt");
    EXPECT_EQ(
        std::string(reinterpret_cast<char*>(d.getBytes()), static_cast<size_t>(d.getSize())), "from memory");
    EXPECT_EQ(fu.getStringFromFile("disk.txt"), "disk only");
    hook.files["mem/sheet.plist"] = "<plist><dict><key>k</key><integer>3</integer></dict></plist>";
    EXPECT_EQ(fu.getValueMapFromFile("mem/sheet.plist"), (ValueMap { { "k", Value(3) } }));
    hook.files["mem/list.plist"] = "<plist><array><true/></array></plist>";
    EXPECT_EQ(fu.getValueVectorFromFile("mem/list.plist"), (kiln::ValueVector { Value(true) }));
    // getContents never asks the hook: "mem/x.txt" resolves to the bare name, which is
    // then looked for relative to the root.
    std::string s;
    fu.setReadHook(nullptr);
    EXPECT_EQ(fu.getContents("mem/x.txt", &s), FileUtils::Status::OK);
    EXPECT_EQ(s, "from disk");
}

TEST_F(FileUtilsTest, GetContentsStatuses)
{
    put("empty.bin", "");
    put("data.bin", std::string("\0\1\2", 3));
    std::string s = "stale";
    Data d;
    EXPECT_EQ(fu.getContents("", &s), FileUtils::Status::NotExists);
    EXPECT_EQ(fu.getContents("no/such.bin", &d), FileUtils::Status::NotExists);
    EXPECT_EQ(fu.getContents("empty.bin", &s), FileUtils::Status::OK);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(fu.getContents("empty.bin", &d), FileUtils::Status::OK);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(fu.getContents("data.bin", &d), FileUtils::Status::OK);
    EXPECT_EQ(d.getSize(), 3);
    EXPECT_EQ(fu.getContents(root() + "missing.bin", &s), FileUtils::Status::OpenFailed);
    EXPECT_EQ(fu.getContents(root(), &s), FileUtils::Status::OpenFailed);

    ssize_t size = -1;
    unsigned char* bytes = fu.getFileData("data.bin", "rb", &size);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(bytes[2], 2);
    std::free(bytes);
    EXPECT_EQ(fu.getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsTest, FilesOfTwoGibibytesAreTooLarge)
{
    // A sparse file: no disk space is used and nothing is read.
    const auto big = dir.path() / "big.bin";
    put("big.bin", "");
    std::filesystem::resize_file(big, (std::uintmax_t(1) << 31));
    Data d;
    EXPECT_EQ(fu.getContents("big.bin", &d), FileUtils::Status::TooLarge);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(fu.getFileSize(big.string()), 1L << 31);
}

TEST_F(FileUtilsTest, LetterCaseAndBackslashesDoNotHideFiles)
{
    put("UI/Buttons/OK.PNG");
    EXPECT_EQ(fu.fullPathForFilename("ui/buttons/ok.png"), root() + "UI/Buttons/OK.PNG");
    EXPECT_EQ(fu.fullPathForFilename("ui\\Buttons\\OK.PNG"), root() + "UI/Buttons/OK.PNG");
    EXPECT_EQ(fu.fullPathForFilename("ui/buttons/missing.png"), "");
    // An exact match wins over a folded one.
    put("UI/Buttons/ok.png");
    fu.purgeCachedEntries();
    EXPECT_EQ(fu.fullPathForFilename("UI/Buttons/ok.png"), root() + "UI/Buttons/ok.png");
    // Files added later are found once the caches are purged.
    fu.fullPathForFilename("ui/new.png");
    put("UI/New.png");
    fu.purgeCachedEntries();
    EXPECT_EQ(fu.fullPathForFilename("ui/new.png"), root() + "UI/New.png");

    // A file the engine writes is found at once, without a purge: its own writes clear
    // the cached folder listings.
    EXPECT_EQ(fu.fullPathForFilename("ui/written.plist"), "");
    EXPECT_EQ(fu.fullPathForFilename("ui/data.bin"), "");
    EXPECT_EQ(fu.fullPathForFilename("ui/text.txt"), "");
    ASSERT_TRUE(fu.writeValueMapToFile(ValueMap { { "a", Value(1) } }, root() + "UI/Written.plist"));
    EXPECT_EQ(fu.fullPathForFilename("ui/written.plist"), root() + "UI/Written.plist");
    Data bytes;
    bytes.copy(reinterpret_cast<const unsigned char*>("ab"), 2);
    ASSERT_TRUE(fu.writeDataToFile(bytes, root() + "UI/Data.BIN"));
    EXPECT_EQ(fu.fullPathForFilename("ui/data.bin"), root() + "UI/Data.BIN");
    ASSERT_TRUE(fu.writeStringToFile("x", root() + "UI/Text.txt"));
    EXPECT_EQ(fu.fullPathForFilename("ui/text.txt"), root() + "UI/Text.txt");
}

TEST_F(FileUtilsTest, AnExactNameInALaterSearchPathWinsOverAFoldedOneInAnEarlierPath)
{
    put("early/Icon.PNG");
    put("late/Icon.png");
    fu.setSearchPaths({ "early", "late" });
    EXPECT_EQ(fu.fullPathForFilename("Icon.png"), root() + "late/Icon.png");
    EXPECT_EQ(fu.fullPathForFilename("icon.png"), root() + "early/Icon.PNG"); // no exact match anywhere
}

TEST_F(FileUtilsTest, FileSystemOperations)
{
    EXPECT_TRUE(fu.createDirectory(root() + "a/b/c"));
    EXPECT_TRUE(fu.isDirectoryExist(root() + "a/b/c"));
    EXPECT_TRUE(fu.isDirectoryExist("a/b"));
    EXPECT_EQ(fu.cache().at("a/b"), root() + "a/b");
    EXPECT_FALSE(fu.isDirectoryExist("a/x"));

    put("a/b/c/file.txt", "12345");
    EXPECT_EQ(fu.getFileSize(root() + "a/b/c/file.txt"), 5);
    EXPECT_EQ(fu.getFileSize(root() + "nothing"), 0);
    EXPECT_TRUE(fu.renameFile(root() + "a/b/c/", "file.txt", "moved.txt"));
    EXPECT_TRUE(fu.isFileExist(root() + "a/b/c/moved.txt"));
    EXPECT_FALSE(fu.isFileExist(root() + "a/b/c/file.txt"));
    put("a/other.txt", "other");
    EXPECT_TRUE(fu.renameFile(root() + "a/other.txt", root() + "a/b/c/moved.txt"));
    EXPECT_EQ(brimvale::test::readFile(dir.path() / "a/b/c/moved.txt"), "other");

    EXPECT_FALSE(fu.removeFile(root() + "a/b"));
    EXPECT_TRUE(fu.isDirectoryExist(root() + "a/b"));
    EXPECT_TRUE(fu.removeFile(root() + "a/b/c/moved.txt"));
    EXPECT_FALSE(fu.removeFile(root() + "a/b/c/moved.txt"));
    put("a/b/c/deep.txt");
    EXPECT_TRUE(fu.removeDirectory(root() + "a/"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
    EXPECT_FALSE(fu.removeDirectory(root() + "a/"));
}

TEST_F(FileUtilsTest, WritesReportFailures)
{
    Data d;
    const unsigned char bytes[] = { 1, 2, 3 };
    d.copy(bytes, 3);
    EXPECT_TRUE(fu.writeDataToFile(d, root() + "out.bin"));
    EXPECT_EQ(brimvale::test::readFile(dir.path() / "out.bin"), std::string("\1\2\3", 3));
    EXPECT_TRUE(fu.writeStringToFile("text", root() + "out.txt"));
    EXPECT_EQ(fu.getStringFromFile("out.txt"), "text");
    EXPECT_FALSE(fu.writeStringToFile("text", root() + "missing/out.txt"));
    if (std::filesystem::exists("/dev/full")) {
        // A full disk shows up only when the buffered bytes are flushed.
        EXPECT_FALSE(fu.writeStringToFile("text", "/dev/full"));
        EXPECT_FALSE(fu.writeDataToFile(d, "/dev/full"));
    }
}

TEST(FileUtilsNames, ExtensionsAndAbsolutePaths)
{
    ProbedFileUtils fu;
    EXPECT_EQ(fu.getFileExtension("old.dir/Image.PNG"), ".png");
    EXPECT_EQ(fu.getFileExtension("noext"), "");
    EXPECT_EQ(fu.getFileExtension("my.dir/readme"), ".dir/readme");
    EXPECT_TRUE(fu.isAbsolutePath("/x"));
    EXPECT_FALSE(fu.isAbsolutePath("x/y"));
    EXPECT_FALSE(fu.isAbsolutePath(""));
    EXPECT_EQ(fu.fullPathForFilename("/does/not/exist.png"), "/does/not/exist.png");
}

TEST(FileUtilsWritablePath, DefaultsToTheXdgDataFolder)
{
    FileUtils* fu = FileUtils::getInstance();
    ASSERT_NE(fu, nullptr);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    const std::string expected = std::string(std::getenv("XDG_DATA_HOME")) + "/" + exe + "/";
    EXPECT_EQ(fu->getWritablePath(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(fu->getWritableRootPath(), expected);

    const std::string xdg = std::getenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fu->getWritablePath(), std::string(std::getenv("HOME")) + "/.local/share/" + exe + "/");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);

    fu->setWritablePath("/chosen/");
    EXPECT_EQ(fu->getWritablePath(), "/chosen/");
    fu->setWritablePath("");

    // The default root is the executable's folder.
    EXPECT_EQ(fu->getDefaultResourceRootPath(),
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/");
    FileUtils::destroyInstance();
    FileUtils* again = FileUtils::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isPopupNotify());
}

// Writes a zip with two entries; `stored` keeps "raw.txt" uncompressed so that a test
// can damage its bytes in place.
void makeZip(const std::string& path)
{
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    const auto add = [&](const char* name, const std::string& bytes, int method) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, method,
                      method ? Z_DEFAULT_COMPRESSION : 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    };
    add("dir/Packed.txt", std::string(5000, 'p'), Z_DEFLATED);
    add("raw.txt", "stored plainly in the archive", 0);
    add("empty.txt", "", Z_DEFLATED);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

TEST_F(FileUtilsTest, ZipEntries)
{
    const std::string zip = root() + "bundle.zip";
    makeZip(zip);
    ssize_t size = -1;
    unsigned char* bytes = fu.getFileDataFromZip(zip, "dir/Packed.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), std::string(5000, 'p'));
    std::free(bytes);

    bytes = fu.getFileDataFromZip(zip, "empty.txt", &size);
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    std::free(bytes);

    EXPECT_EQ(fu.getFileDataFromZip(zip, "dir/packed.txt", &size), nullptr); // names are case-sensitive
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fu.getFileDataFromZip(zip, "missing", &size), nullptr);
    EXPECT_EQ(fu.getFileDataFromZip("", "raw.txt", &size), nullptr);
    put("corrupt.zip", "PK\3\4 this is not really an archive");
    EXPECT_EQ(fu.getFileDataFromZip(root() + "corrupt.zip", "raw.txt", &size), nullptr);

    std::string archive = brimvale::test::readFile(zip);
    const size_t at = archive.find("stored plainly");
    ASSERT_NE(at, std::string::npos);
    archive[at] = 'S';
    brimvale::test::writeFile(zip, archive);
    EXPECT_EQ(fu.getFileDataFromZip(zip, "raw.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsTest, TwoThreadsShareOneProbePerName)
{
    for (int i = 0; i < 10; ++i)
        put("n" + std::to_string(i) + ".png");
    const auto resolve = [this] {
        for (int round = 0; round < 500; ++round) {
            for (int i = 0; i < 10; ++i)
                EXPECT_FALSE(fu.fullPathForFilename("n" + std::to_string(i) + ".png").empty());
        }
    };
    std::thread other(resolve);
    resolve();
    other.join();
    EXPECT_EQ(fu.probes, 10);
}

} // namespace
