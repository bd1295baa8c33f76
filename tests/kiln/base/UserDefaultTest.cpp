// The engine's settings file: creation, the value encodings, both element forms,
// restarts (the cached document forgotten) and damaged files.
#include "kiln/base/UserDefault.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using brimvale::test::readFile;
using brimvale::test::TempDir;
using brimvale::test::writeFile;
using kiln::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefault::purgeProcessState();
        kiln::FileUtils::getInstance()->setWritablePath(dir.path().string() + "/");
    }
    void TearDown() override { UserDefault::purgeProcessState(); }

    // A new process: the next use reads the file again.
    UserDefault* restart()
    {
        UserDefault::purgeProcessState();
        return UserDefault::getInstance();
    }
    std::string path() const { return dir.file("UserDefault.xml"); }
    std::string fileText() const { return readFile(path()); }

    TempDir dir;
};

TEST_F(UserDefaultTest, FirstUseCreatesAnEmptyRootAndValuesSurviveARestart)
{
    UserDefault* store = UserDefault::getInstance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(UserDefault::getXMLFilePath(), path());
    const std::string created = fileText();
    EXPECT_NE(created.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos) << created;
    EXPECT_NE(created.find("<userDefaultRoot/>"), std::string::npos) << created;

    store->setIntegerForKey("score", 42);
    store->setLongForKey("stamp", 5'000'000'000'123L);
    EXPECT_NE(fileText().find("<entry key=\"score\">42</entry>"), std::string::npos) << fileText();
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));

    store = restart();
    EXPECT_EQ(store->getIntegerForKey("score", 0), 42);
    EXPECT_EQ(store->getLongLongForKey("stamp"), 5'000'000'000'123LL);
    EXPECT_EQ(store->getIntegerForKey("absent", -3), -3);
    EXPECT_EQ(store->getIntegerForKey(nullptr, 9), 9);
    store->setIntegerForKey(nullptr, 1); // a null key changes nothing
}

TEST_F(UserDefaultTest, ValueEncodings)
{
    UserDefault* store = UserDefault::getInstance();
    store->setDoubleForKey("x", 0.1234567);
    EXPECT_NE(fileText().find(">0.123457<"), std::string::npos) << fileText();
    store->setFloatForKey("half", 1.5f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("half", 0.0f), 1.5f);
    store->setStringForKey("flag", "True");
    EXPECT_FALSE(store->getBoolForKey("flag", true));
    store->setBoolForKey("flag", true);
    EXPECT_TRUE(store->getBoolForKey("flag", false));

    const unsigned char bytes[] = { 0, 1, 2, 250, 255 };
    kiln::Data data;
    data.copy(bytes, sizeof(bytes));
    store->setDataForKey("blob", data);
    kiln::Data fallback;
    const unsigned char fallbackBytes[] = { 7 };
    fallback.copy(fallbackBytes, 1);
    const kiln::Data read = store->getDataForKey("blob", fallback);
    ASSERT_EQ(read.getSize(), 5);
    EXPECT_EQ(std::memcmp(read.getBytes(), bytes, 5), 0);
    store->setStringForKey("notBase64", "!!!!");
    const kiln::Data bad = store->getDataForKey("notBase64", fallback);
    ASSERT_EQ(bad.getSize(), 1);
    EXPECT_EQ(bad.getBytes()[0], 7);

    // An empty string reads as empty in this process; the saved element has no text,
    // so after a restart the key has no value.
    store->setStringForKey("empty", "");
    EXPECT_EQ(store->getStringForKey("empty", "dflt"), "");
    store = restart();
    EXPECT_EQ(store->getStringForKey("empty", "dflt"), "dflt");
    EXPECT_FALSE(store->hasValueForKey("empty"));
    EXPECT_TRUE(store->hasValueForKey("flag"));
}

TEST_F(UserDefaultTest, ElementNamedAfterItsKeyIsReadAndKeepsItsForm)
{
    writeFile(path(), "<?xml version=\"1.0\"?>\n<settings><score>7</score></settings>\n");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("score", 0), 7);
    store->setIntegerForKey("score", 8);
    store->setIntegerForKey("lives", 3);
    const std::string text = fileText();
    EXPECT_NE(text.find("<score>8</score>"), std::string::npos) << text;
    EXPECT_NE(text.find("<entry key=\"lives\">3</entry>"), std::string::npos) << text;
    EXPECT_NE(text.find("<settings>"), std::string::npos) << text;
}

TEST_F(UserDefaultTest, DeletingAndDamagedFiles)
{
    // A zero-byte file is replaced by a fresh one on the first lookup.
    writeFile(path(), "");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasValueForKey("a"));
    EXPECT_NE(fileText().find("<userDefaultRoot/>"), std::string::npos) << fileText();

    store->setStringForKey("a", "1");
    const std::string before = fileText();
    store->deleteValueForKey("absent");
    EXPECT_EQ(fileText(), before);
    store->deleteValueForKey("a");
    EXPECT_EQ(fileText().find("key=\"a\""), std::string::npos) << fileText();

    // An unreadable file answers defaults and is kept aside before it is overwritten.
    const std::string damaged = "<?xml version=\"1.0\"?><root><entry key=\"k\">v</entry";
    writeFile(path(), damaged);
    store = restart();
    EXPECT_EQ(store->getStringForKey("k", "dflt"), "dflt");
    EXPECT_EQ(readFile(path() + ".bad"), damaged);
    store->setStringForKey("k", "w");
    store = restart();
    EXPECT_EQ(store->getStringForKey("k", "dflt"), "w");
}

} // namespace
