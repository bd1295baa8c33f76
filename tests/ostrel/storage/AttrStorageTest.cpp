// Folder and transition attribute storages on real files in a private folder.
#include "ostrel/storage/FolderAttrStorage.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

using namespace ostrel;
using brimvale::test::readFile;
using brimvale::test::TempDir;

namespace {

std::string filesIn(const std::filesystem::path& folder)
{
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += entry.path().filename().string() + ";";
    return names;
}

TEST(AttrStorage, FolderFilesHoldTheWrittenText)
{
    TempDir dir;
    FolderAttrStorage storage(dir.file("nested/store/"));
    EXPECT_EQ(storage.getFolder(), dir.file("nested/store"));
    ASSERT_TRUE(std::filesystem::is_directory(dir.path() / "nested" / "store"));

    AttrDictionary tree;
    tree.setInt("a", 1);
    tree.setString("s", "x\"y");
    const std::pair<const char*, std::unique_ptr<Attr>> rows[] = {
        { "bool", std::make_unique<AttrBool>(true) },
        { "long", std::make_unique<AttrLong>(123456) },
        { "string", std::make_unique<AttrString>("abc") },
        { "tree", std::make_unique<AttrDictionary>(tree) },
        { "empty", std::unique_ptr<Attr>(&Attr::sharedEmpty()) },
    };
    const char* expected[] = { "1", "123456", "abc", R"({"a":1,"s":"x\"y"})", "" };
    for (size_t i = 0; i < std::size(rows); ++i) {
        ASSERT_TRUE(storage.save(rows[i].first, *rows[i].second));
        EXPECT_EQ(readFile(storage.pathOf(rows[i].first)), expected[i]);
        EXPECT_TRUE(storage.has(rows[i].first));
    }
    EXPECT_EQ(storage.pathOf("K"), dir.file("nested/store/folderAttrStorage-K.json"));

    AttrBool flag(false);
    ASSERT_TRUE(storage.load("bool", flag));
    EXPECT_TRUE(flag.value);
    AttrDictionary target;
    target.setInt("only", 2);
    ASSERT_TRUE(storage.load("tree", target));
    EXPECT_EQ(target.size(), 3u) << "a dictionary target merges";
}

TEST(AttrStorage, FolderLoadFailuresKeepTheTarget)
{
    TempDir dir;
    FolderAttrStorage storage(dir.path().string());
    AttrBool flag(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage.load("missing", flag));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(storage.getError(), "cannot read file: " + storage.pathOf("missing"));
    EXPECT_FALSE(flag.value);

    brimvale::test::writeFile(storage.pathOf("truncated"), R"({"a":1,"b":)");
    AttrDictionary target;
    target.setInt("keep", 1);
    EXPECT_FALSE(storage.load("truncated", target));
    EXPECT_EQ(storage.getError(), "parser error : Invalid value.");
    EXPECT_EQ(target.size(), 1u);

    brimvale::test::writeFile(storage.pathOf("garbage"), std::string("\x00\xff{[", 4));
    EXPECT_FALSE(storage.load("garbage", target));
    EXPECT_EQ(target.size(), 1u);

    // Texts that read back differently, as scalar texts do.
    AttrString text("");
    ASSERT_TRUE(storage.save("blanks", AttrString("  x")));
    ASSERT_TRUE(storage.load("blanks", text));
    EXPECT_EQ(text.value, "x");
    ASSERT_TRUE(storage.save("quoted", AttrString("\"q\"")));
    ASSERT_TRUE(storage.load("quoted", text));
    EXPECT_EQ(text.value, "q");
    ASSERT_TRUE(storage.save("brace", AttrString("{abc")));
    EXPECT_FALSE(storage.load("brace", text));
    EXPECT_EQ(storage.getError().rfind("parser error : ", 0), 0u);
    EXPECT_EQ(text.value, "q");
}

TEST(AttrStorage, FolderRemoveAndKeysThatWouldLeaveTheFolder)
{
    TempDir dir;
    FolderAttrStorage storage(dir.file("store"));
    EXPECT_FALSE(storage.remove("missing"));
    EXPECT_EQ(storage.getError(), "cannot remove file: " + storage.pathOf("missing"));
    ASSERT_TRUE(storage.save("k", AttrInt(1)));
    EXPECT_TRUE(storage.remove("k"));
    EXPECT_FALSE(storage.has("k"));

    for (const std::string& key :
        std::initializer_list<std::string> { "../escape", "a/b", "a\\b", "..", std::string("a\0b", 3) }) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(storage.save(key, AttrInt(1)));
        EXPECT_EQ(storage.getError(), "invalid key: " + key);
        AttrInt value(5);
        EXPECT_FALSE(storage.load(key, value));
        EXPECT_FALSE(storage.remove(key));
        EXPECT_FALSE(storage.has(key));
    }
    EXPECT_EQ(filesIn(dir.path()), "store;");
    EXPECT_EQ(filesIn(dir.path() / "store"), "");
}

TEST(AttrStorage, FailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    FolderAttrStorage storage(dir.path().string());
    ASSERT_TRUE(storage.save("token", AttrString("old")));

    // A write that hits the file size limit fails like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = storage.save("token", AttrString(std::string(100000, 'n')));
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_EQ(storage.getError(), "cannot write file: " + storage.pathOf("token"));
    EXPECT_EQ(readFile(storage.pathOf("token")), "old");
    EXPECT_EQ(filesIn(dir.path()), "folderAttrStorage-token.json;") << "no temporary file is left";
}

// A storage whose operations can be made to fail, over a real folder storage.
class FlakyStorage : public IAttrStorage {
public:
    explicit FlakyStorage(const std::string& folder)
        : inner(folder)
    {
    }
    bool load(const std::string& key, Attr& target) override
    {
        return failLoad ? fail("load broken") : inner.load(key, target) || fail(inner.getError());
    }
    bool save(const std::string& key, const Attr& value) override
    {
        return failSave ? fail("save broken") : inner.save(key, value) || fail(inner.getError());
    }
    bool remove(const std::string& key) override
    {
        return failRemove ? fail("remove broken") : inner.remove(key) || fail(inner.getError());
    }
    bool has(const std::string& key) override { return inner.has(key); }
    std::string getError() override { return error; }

    bool fail(const std::string& text)
    {
        error = text;
        return false;
    }

    FolderAttrStorage inner;
    bool failLoad = false;
    bool failSave = false;
    bool failRemove = false;
    std::string error;
};

TEST(AttrStorage, TransitionCopiesAndErrors)
{
    struct Row {
        const char* name;
        const char* inFirst; // stored text, or null
        const char* inSecond;
        bool firstLoadFails;
        bool secondSaveFails;
        bool loaded;
        const char* value; // what the target holds afterwards
        const char* firstAfter;
        const char* secondAfter;
        const char* error;
    };
    const Row rows[] = {
        { "first only is copied", "a", nullptr, false, false, true, "a", "a", "a", "" },
        { "second only is copied", nullptr, "b", false, false, true, "b", "b", "b", "" },
        { "both: first wins", "a", "b", false, false, true, "a", "a", "b", "" },
        { "both: first broken", "a", "b", true, false, true, "b", "a", "b",
            "[TransitionAttrStorage::load] error load: load broken\n" },
        { "copy fails", "a", nullptr, false, true, true, "a", "a", nullptr,
            "[TransitionAttrStorage::load] error save: save broken\n" },
        { "neither", nullptr, nullptr, false, false, false, "default", nullptr, nullptr,
            "[TransitionAttrStorage::load] Item Kdoes not exist.\n" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        auto first = std::make_shared<FlakyStorage>(dir.file("first"));
        auto second = std::make_shared<FlakyStorage>(dir.file("second"));
        if (row.inFirst)
            first->save("K", AttrString(row.inFirst));
        if (row.inSecond)
            second->save("K", AttrString(row.inSecond));
        first->failLoad = row.firstLoadFails;
        second->failSave = row.secondSaveFails;
        TransitionAttrStorage storage(first, second);
        EXPECT_EQ(storage.has("K"), row.inFirst || row.inSecond);

        AttrString value("default");
        EXPECT_EQ(storage.load("K", value), row.loaded);
        EXPECT_EQ(value.value, row.value);
        EXPECT_EQ(storage.getError(), row.error);
        for (const auto& [side, text] :
            { std::pair { first, row.firstAfter }, std::pair { second, row.secondAfter } }) {
            if (text)
                EXPECT_EQ(readFile(side->inner.pathOf("K")), text);
            else
                EXPECT_FALSE(side->has("K"));
        }
    }
}

TEST(AttrStorage, TransitionSavesAndRemovesOnBothSides)
{
    TempDir dir;
    auto first = std::make_shared<FlakyStorage>(dir.file("first"));
    auto second = std::make_shared<FlakyStorage>(dir.file("second"));
    TransitionAttrStorage storage(first, second);

    second->failSave = true;
    EXPECT_TRUE(storage.save("K", AttrInt(3)));
    EXPECT_EQ(storage.getError(), "[TransitionAttrStorage::save] error: save broken\n");
    first->failSave = true;
    EXPECT_FALSE(storage.save("K", AttrInt(4)));
    EXPECT_EQ(storage.getError(),
        "[TransitionAttrStorage::save] error: save broken\n[TransitionAttrStorage::save] error: save "
        "broken\n");
    first->failSave = second->failSave = false;
    EXPECT_TRUE(storage.save("K", AttrInt(5)));
    EXPECT_EQ(storage.getError(), "");
    EXPECT_TRUE(first->has("K") && second->has("K"));

    EXPECT_TRUE(storage.remove("never stored"));
    second->failRemove = true;
    EXPECT_FALSE(storage.remove("K"));
    EXPECT_EQ(storage.getError(), "[TransitionAttrStorage::remove] error: remove broken\n");
    EXPECT_FALSE(first->has("K"));
    second->failRemove = false;
    EXPECT_TRUE(storage.remove("K"));
    EXPECT_FALSE(storage.has("K"));
}

TEST(AttrStorage, MainStorageKeepsEveryKeyInBothFolders)
{
    TempDir dir;
    AppDirectories folders { dir.file("local/Corvane/Global"), dir.file("roaming/Corvane/Global"),
        dir.file("cache") };
    auto storage = TransitionAttrStorage::createMain(folders);
    ASSERT_TRUE(storage->save("ostrel_window_resizable", AttrBool(true)));
    EXPECT_EQ(
        readFile(dir.path() / "local/Corvane/Global/folderAttrStorage-ostrel_window_resizable.json"), "1");
    EXPECT_EQ(
        readFile(dir.path() / "roaming/Corvane/Global/folderAttrStorage-ostrel_window_resizable.json"), "1");
}

} // namespace
