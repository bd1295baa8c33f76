// The player's identity without a backend: the user-id rules, the identity's setters
// and the credentials written together.
#include "LoginTestStorage.h"

#include "ostrel/login/UserIdentity.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Random.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using brimvale::test::LoginStorageFolder;
using brimvale::test::TempDir;
using ostrel::UserManager;

TEST(UserIdentity, IdRules)
{
    constexpr int64_t kNow = 1'700'000'000;
    constexpr uint64_t kRandom = 0xffff'ffff'9234'5678ull; // only the low 31 bits count
    constexpr uint64_t kGenerated = (uint64_t { kNow } << 31) + 0x1234'5678;
    struct Row {
        const char* name;
        uint64_t explicitId; // 0: none
        std::optional<int64_t> stored;
        bool askTwice;
        uint64_t expected;
        std::vector<uint64_t> announced;
        bool storedAfter; // whether the storage then holds an id
    };
    const Row rows[] = {
        { "explicit wins over stored", 5, 7, false, 5, { 5 }, true },
        { "stored when no explicit", 0, 7, false, 7, { 7 }, true },
        { "negative stored counts as none", 0, -3, false, kGenerated, { kGenerated }, true },
        { "nothing stored: generated, cached, not written", 0, std::nullopt, true, kGenerated, { kGenerated },
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        LoginStorageFolder folder(dir.path());
        auto storage = folder.open();
        if (row.stored) {
            ASSERT_TRUE(storage->setUserId(*row.stored));
        }
        UserManager users;
        users.setLoginStorage(std::move(storage));
        users.setClock([] { return kNow; });
        users.setRandomSource([] { return kRandom; });
        std::vector<uint64_t> heard;
        users.addUserIdListener([&](uint64_t id) { heard.push_back(id); });
        if (row.explicitId != 0)
            users.setUserId(row.explicitId);
        EXPECT_EQ(users.userId(), row.expected);
        if (row.askTwice) {
            EXPECT_EQ(users.userId(), row.expected);
        }
        EXPECT_EQ(users.userIdText(), std::to_string(row.expected));
        EXPECT_EQ(heard, row.announced);
        EXPECT_EQ(users.getLoginStorage()->hasUserId(), row.storedAfter);
    }

    // The cache holds: a later stored id is not read while one is cached; the same
    // explicit id twice is announced once; clearing the explicit id goes back to the cache.
    TempDir dir;
    LoginStorageFolder folder(dir.path());
    UserManager users;
    users.setLoginStorage(folder.open());
    users.setClock([] { return kNow; });
    users.setRandomSource([] { return kRandom; });
    std::vector<uint64_t> heard;
    users.addUserIdListener([&](uint64_t id) { heard.push_back(id); });
    EXPECT_EQ(users.userId(), kGenerated);
    ASSERT_TRUE(users.getLoginStorage()->setUserId(99));
    EXPECT_EQ(users.userId(), kGenerated);
    users.setUserId(8);
    users.setUserId(8);
    users.setUserId(0);
    EXPECT_EQ(heard, (std::vector<uint64_t> { kGenerated, 8, kGenerated }));

    // The default sources: a plausible id of this second, never 0.
    UserManager plain;
    const uint64_t id = plain.userId();
    EXPECT_GT(id >> 31, uint64_t { 1'600'000'000 });
}

TEST(UserIdentity, SettersStoreOnlyChangesAndPrivilegedUser)
{
    TempDir dir;
    LoginStorageFolder folder(dir.path());
    UserManager users;
    auto owned = folder.open();
    auto* storage = owned.get();
    users.setLoginStorage(std::move(owned));
    ostrel::UserIdentity& identity = users.identity();

    EXPECT_TRUE(identity.setUserId(41));
    EXPECT_TRUE(identity.setSecurityToken("t-1"));
    EXPECT_EQ(storage->writes.load(), 2);
    EXPECT_TRUE(identity.setUserId(41));
    EXPECT_TRUE(identity.setSecurityToken("t-1"));
    EXPECT_EQ(storage->writes.load(), 2) << "unchanged values are not written again";
    EXPECT_EQ(identity.getUserId(), 41u);
    EXPECT_TRUE(identity.getSecurityToken() == "t-1");
    // A new run reads them back.
    UserManager next;
    next.setLoginStorage(folder.open());
    EXPECT_EQ(next.userId(), 41u);

    // A refused write leaves the in-memory value alone.
    storage->refuseWrite = 1;
    EXPECT_FALSE(identity.setUserId(42));
    EXPECT_EQ(identity.getUserId(), 41u);

    identity.setPrivilegedUser("priv", 77);
    EXPECT_TRUE(identity.getPrivilegedToken() == "priv");
    EXPECT_EQ(identity.getPrivilegedUserId(), 77u);
    EXPECT_TRUE(users.privilegedSessionToken() == "priv") << "the login sends it";
    identity.clearPrivilegedUser();
    EXPECT_EQ(identity.getPrivilegedToken(), "");
    EXPECT_EQ(identity.getPrivilegedUserId(), 0u);

    EXPECT_FALSE(identity.agreementFlag1.load());
    EXPECT_FALSE(identity.agreementFlag2.load());
    EXPECT_TRUE(identity.isAgreementPending());
    identity.agreementFlag2 = true;
    EXPECT_FALSE(identity.isAgreementPending());
    EXPECT_FALSE(identity.agreementFlag1.load()) << "the flags are independent";

    users.addUsers(
        { std::make_shared<ostrel::CorvaneLoginUser>(5), std::make_shared<ostrel::CorvaneLoginUser>(6) });
    size_t known = 0;
    identity.requestLoginUsers([&](const ostrel::CorvaneLoginUsers& list) { known = list.size(); });
    EXPECT_EQ(known, 2u);
}

TEST(UserIdentity, CredentialsAreWrittenTogetherOrNotAtAll)
{
    struct Row {
        const char* name;
        bool storedBefore;
        int refuse; // the n-th write is refused
    };
    const Row rows[] = {
        { "first write refused", true, 1 },
        { "second write refused", true, 2 },
        { "second write refused, nothing stored before", false, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        LoginStorageFolder folder(dir.path());
        UserManager users;
        auto owned = folder.open();
        auto* storage = owned.get();
        users.setLoginStorage(std::move(owned));
        if (row.storedBefore) {
            ASSERT_TRUE(users.storeCredentials(10, "old"));
        }
        const uint64_t before = users.userId();
        storage->refuseWrite = row.refuse;
        EXPECT_FALSE(users.storeCredentials(20, "new"));
        EXPECT_EQ(users.userId(), before);
        // What a new run reads: the old pair, or none at all (a negative id and an
        // empty token read as none).
        UserManager next;
        next.setLoginStorage(folder.open());
        int64_t storedId = 0;
        std::string storedToken;
        next.getLoginStorage()->getUserId(storedId);
        next.getLoginStorage()->getSecurityToken(storedToken);
        if (row.storedBefore) {
            EXPECT_EQ(storedId, 10);
            EXPECT_TRUE(storedToken == "old");
        } else {
            EXPECT_LT(storedId, 1);
            EXPECT_TRUE(storedToken.empty());
            EXPECT_NE(next.userId(), 20u);
        }
    }
}

TEST(UserIdentity, LocalUserAndLinkedAccounts)
{
    ostrel::AttrDictionary data;
    data.setString("name", "Ada");
    const ostrel::CorvaneLoginUser user(9, { { "x", "fb" } }, data);
    EXPECT_TRUE(user.hasLinkedAccount("fb", "x"));
    EXPECT_FALSE(user.hasLinkedAccount("fb", "y"));
    EXPECT_FALSE(user.hasLinkedAccount("azadb2c", "x"));
    EXPECT_EQ(user.getData().getValue("name").toString(), "Ada");

    UserManager users;
    users.setSessionId("s");
    users.setLocalUser(user);
    const ostrel::CorvaneLoginLocalUser local = users.localUser();
    EXPECT_EQ(local.getUserId(), 9u);
    EXPECT_TRUE(local.hasLinkedAccount("fb", "x"));
    EXPECT_TRUE(local.hasSession());
}

} // namespace
