#include "features/friends/FriendsManager.h"

#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/service/Services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ostrel::Services;

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The services record as the application's launch sets it up, with the game's maker
// installed; the record, its configuration and makers are reset afterwards.
class AllianceRecords : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
        Services::factories() = {};
    }
};

TEST_F(AllianceRecords, GameFriendsServiceIsMadeAndWiredByTheServices)
{
    FriendsManager::installServiceMaker();
    ostrel::FrameworkConfiguration config;
    config.realtime.enabled = true;
    config.friendsManagerEnabled = true;
    Services::configure(config);
    ASSERT_TRUE(Services::initialize());
    Services& services = Services::getInstance();

    ASSERT_TRUE(services.friendsManager);
    EXPECT_NE(dynamic_cast<FriendsManager*>(services.friendsManager.get()), nullptr);
    EXPECT_EQ(services.friendsManager->getConnectionManager(), services.connectionManager);
    EXPECT_TRUE(contains(services.getCreationLog(), "friendsManager"));

    std::shared_ptr<ostrel::FriendsManager> friends = services.friendsManager;
    services.shutdown();
    EXPECT_TRUE(contains(services.getShutdownLog(), "friendsManager"));
    EXPECT_TRUE(friends->isShutdown());
    EXPECT_FALSE(services.has("friendsManager"));
}

TEST_F(AllianceRecords, FriendsServiceStaysOffByDefault)
{
    FriendsManager::installServiceMaker();
    Services::configure({});
    ASSERT_TRUE(Services::initialize());
    EXPECT_FALSE(Services::getInstance().has("friendsManager"));
}

} // namespace
