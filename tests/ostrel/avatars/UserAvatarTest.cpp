// The user-avatar node on a running director: pictures are PNG files the test writes
// into a search path, the avatars manager answers through the fake HTTP client.
#include "ostrel/avatars/UserAvatar.h"

#include "../net/FakeHttpClient.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/TestImages.h"
#include "support/TempDir.h"

#include "ostrel/util/JsonAttrParser.h"

#include <png.h>

#include <filesystem>
#include <fstream>

using ostrel::AvatarsManager;
using ostrel::UserAvatar;

namespace {

class Avatars : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        savedPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        writePng("Graphics/Mentors/gr-vava-face.png");
        writePng("Graphics/Avatars/a5.png");
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        manager = std::make_unique<AvatarsManager>(http, "http://127.0.0.1:1", [] { return int64_t(77); });
        ostrel::AttrDictionary config;
        ASSERT_TRUE(ostrel::JsonAttrParser().parse(std::string(R"({"user_avatars": {"user_avatars": [
            {"id": 5, "image": {"type": "local", "path": "Graphics/Avatars/a5.png"}}]}})"),
            config));
        manager->parseConfigData(config);
        runPlainScene();
    }
    void TearDown() override
    {
        manager.reset();
        kiln::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GlDirectorFixture::TearDown();
    }

    void writePng(const std::string& relative)
    {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            << kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_RGBA, std::vector<uint8_t>(16, 200));
    }

    UserAvatar* makeAvatar(int64_t user, std::vector<bool>& shown)
    {
        UserAvatar* avatar = UserAvatar::create(manager.get());
        EXPECT_TRUE(avatar->init(user, {}, [&shown](UserAvatar*, bool ok) { shown.push_back(ok); }));
        return avatar;
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> savedPaths;
    std::shared_ptr<brimvale::test::FakeHttpClient> http = std::make_shared<brimvale::test::FakeHttpClient>();
    std::unique_ptr<AvatarsManager> manager;
};

} // namespace

TEST_F(Avatars, MentorFaceWithoutRequest)
{
    std::vector<bool> shown;
    UserAvatar* avatar = makeAvatar(UserAvatar::kDefaultVisitVavaId, shown);
    EXPECT_EQ(avatar->getPictureSource(), "Graphics/Mentors/gr-vava-face.png");
    ASSERT_NE(avatar->getPicture(), nullptr);
    EXPECT_EQ(avatar->getContentSize(), kiln::Size(200, 200));
    EXPECT_EQ(avatar->getAnchorPoint(), kiln::Vec2(0.5f, 0.5f));
    EXPECT_EQ(shown, (std::vector<bool> { true }));
    EXPECT_FALSE(avatar->isWaitingForAvatar());
    manager->sendBatch();
    EXPECT_TRUE(http->sentRequests().empty());
}

TEST_F(Avatars, ShowsTheAnsweredAvatar)
{
    std::vector<bool> shown;
    UserAvatar* avatar = makeAvatar(1234, shown);
    avatar->retain();
    EXPECT_TRUE(avatar->isWaitingForAvatar());
    EXPECT_EQ(avatar->getPicture(), nullptr);
    http->push(200, R"({"avatars": [{"user_id": 1234, "avatar_id": 5}]})");
    manager->sendBatch();
    EXPECT_EQ(avatar->getPictureSource(), "Graphics/Avatars/a5.png");
    EXPECT_NE(avatar->getPicture(), nullptr);
    EXPECT_EQ(shown, (std::vector<bool> { true }));

    // A user without a known avatar leaves the box empty and says so.
    std::vector<bool> none;
    UserAvatar* empty = makeAvatar(999, none);
    http->push(200, R"({"avatars": []})");
    manager->sendBatch();
    EXPECT_EQ(empty->getPicture(), nullptr);
    EXPECT_EQ(none, (std::vector<bool> { false }));
    avatar->release();
}

TEST_F(Avatars, DestroyedBeforeTheAnswer)
{
    std::vector<bool> shown;
    UserAvatar* avatar = makeAvatar(555, shown);
    avatar->retain();
    avatar->release();
    drainPool();
    http->push(200, R"({"avatars": [{"user_id": 555, "avatar_id": 5}]})");
    manager->sendBatch();
    EXPECT_TRUE(shown.empty());
}
