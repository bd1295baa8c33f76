// The default login storage over the main storage, token protection at rest and the
// one-time migration from an older login storage.
#include "ostrel/login/CorvaneLoginStorageMigration.h"
#include "ostrel/login/DefaultCorvaneLoginStorage.h"
#include "ostrel/login/TokenProtector.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/AttrValue.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace ostrel;
using brimvale::test::readFile;
using brimvale::test::TempDir;

namespace {

// A private main storage, key file and login storage per test.
struct LoginFixture {
    TempDir dir;
    AppDirectories folders { dir.file("local"), dir.file("roaming"), dir.file("cache") };
    std::shared_ptr<TransitionAttrStorage> storage = TransitionAttrStorage::createMain(folders);
    std::shared_ptr<TokenProtector> protector = std::make_shared<TokenProtector>(dir.file("keys/token.key"));
    DefaultCorvaneLoginStorage login { storage, protector };

    // Every byte written under the storage folders.
    std::string allStoredBytes() const
    {
        std::string bytes;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file() && entry.path().filename() != "token.key")
                bytes += readFile(entry.path()) + "\n";
        }
        return bytes;
    }
};

TEST(LoginStorage, KeysAndStoredForms)
{
    LoginFixture f;
    int64_t id = -1;
    std::string token = "untouched";
    bool registered = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.login.getUserId(id));
    EXPECT_FALSE(f.login.getSecurityToken(token));
    EXPECT_FALSE(f.login.getUserHasRegistered(registered));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(id, -1);
    EXPECT_EQ(token, "untouched");
    EXPECT_FALSE(f.login.hasUserId() || f.login.hasSecurityToken() || f.login.hasUserHasRegistered());

    ASSERT_TRUE(f.login.setUserId(5000000001));
    ASSERT_TRUE(f.login.setUserHasRegistered(false));
    for (const char* folder : { "local", "roaming" }) {
        EXPECT_EQ(readFile(f.dir.path() / folder / "folderAttrStorage-userId.json"), "5000000001");
        EXPECT_EQ(readFile(f.dir.path() / folder / "folderAttrStorage-userHasRegistered.json"), "0");
    }
    EXPECT_TRUE(f.login.getUserId(id));
    EXPECT_EQ(id, 5000000001);
    EXPECT_TRUE(f.login.getUserHasRegistered(registered));
    EXPECT_FALSE(registered);
}

TEST(LoginStorage, RegisteredFlag)
{
    LoginFixture f;
    bool registered = false;
    ASSERT_TRUE(f.login.setUserId(7));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(f.login.getUserHasRegistered(registered));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(registered) << "a stored user id counts as registered";

    for (const auto& [text, expected] :
        { std::pair { "0", false }, std::pair { "1", true }, std::pair { "true", true } }) {
        ASSERT_TRUE(f.storage->save("userHasRegistered", AttrString(text)));
        registered = !expected;
        EXPECT_TRUE(f.login.getUserHasRegistered(registered));
        EXPECT_EQ(registered, expected) << text;
    }
}

TEST(LoginStorage, TokenIsNeverStoredInClear)
{
    LoginFixture f;
    const std::string secret = "s3cr3t-t0ken-value";
    ASSERT_TRUE(f.login.setSecurityToken(secret));
    const std::string stored = f.allStoredBytes();
    EXPECT_EQ(stored.find(secret), std::string::npos);
    EXPECT_NE(stored.find(TokenProtector::kPrefix), std::string::npos);
    std::string token;
    ASSERT_TRUE(f.login.getSecurityToken(token));
    EXPECT_EQ(token, secret);

    struct stat info { };
    ASSERT_EQ(::stat(f.protector->getKeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // Two protections of one token differ (fresh IV each time).
    std::string a;
    std::string b;
    ASSERT_TRUE(f.protector->protect(secret, a));
    ASSERT_TRUE(f.protector->protect(secret, b));
    EXPECT_NE(a, b);
}

TEST(LoginStorage, OldPlainTokensAreReadAndBrokenOnesAreNone)
{
    LoginFixture f;
    std::string token;
    ASSERT_TRUE(f.storage->save("securityToken", AttrString("plain-old-token")));
    ASSERT_TRUE(f.login.getSecurityToken(token));
    EXPECT_EQ(token, "plain-old-token");

    for (const char* broken :
        { "enc1:", "enc1:zz", "enc1:00112233", "enc1:001122334455667788990011223344556677889900aabb" }) {
        ASSERT_TRUE(f.storage->save("securityToken", AttrString(broken)));
        token = "untouched";
        EXPECT_FALSE(f.login.getSecurityToken(token)) << broken;
        EXPECT_EQ(token, "untouched");
    }

    // A lost key file: the token can no longer be read, and the next one gets a new key.
    ASSERT_TRUE(f.login.setSecurityToken("first"));
    std::filesystem::remove(f.protector->getKeyFile());
    EXPECT_FALSE(f.login.getSecurityToken(token));
    ASSERT_TRUE(f.login.setSecurityToken("second"));
    ASSERT_TRUE(f.login.getSecurityToken(token));
    EXPECT_EQ(token, "second");

    // A damaged key file is replaced on the next protection.
    brimvale::test::writeFile(f.protector->getKeyFile(), "short");
    EXPECT_FALSE(f.login.getSecurityToken(token));
    ASSERT_TRUE(f.login.setSecurityToken("third"));
    ASSERT_TRUE(f.login.getSecurityToken(token));
    EXPECT_EQ(token, "third");
}

// The application's older login storage, as the migration sees it.
class OldLoginStorage : public ICorvaneLoginStorage {
public:
    explicit OldLoginStorage(int* destroyed)
        : destroyed(destroyed)
    {
    }
    ~OldLoginStorage() override { ++*destroyed; }
    bool setUserId(int64_t) override { return false; }
    bool setSecurityToken(const std::string&) override { return false; }
    bool setUserHasRegistered(bool) override { return false; }
    bool getUserId(int64_t& out) override { return id && (out = *id, true); }
    bool getSecurityToken(std::string& out) override { return token && (out = *token, true); }
    bool getUserHasRegistered(bool& out) override { return registered && (out = *registered, true); }
    bool hasUserId() override { return id.has_value(); }
    bool hasSecurityToken() override { return token.has_value(); }
    bool hasUserHasRegistered() override { return registered.has_value(); }

    std::optional<int64_t> id;
    std::optional<std::string> token;
    std::optional<bool> registered;
    int* destroyed;
};

struct MigrationFixture : LoginFixture {
    std::shared_ptr<UserManager> users = std::make_shared<UserManager>();
    CorvaneLoginStorageMigration migration;
    int destroyed = 0;
    int started = 0;

    MigrationFixture()
    {
        users->setLoginStorage(std::make_unique<DefaultCorvaneLoginStorage>(storage, protector));
        migration.setUserManager(users);
        migration.setStorage(storage);
        migration.setTokenProtector(protector);
    }

    void migrate(std::unique_ptr<OldLoginStorage> old)
    {
        migration.migrate([this] { ++started; }, std::move(old));
    }
};

TEST(LoginStorage, MigrationCopiesOnce)
{
    MigrationFixture f;
    auto old = std::make_unique<OldLoginStorage>(&f.destroyed);
    old->id = 42;
    old->token = "old-secret-token";
    old->registered = false;
    f.migrate(std::move(old));
    EXPECT_EQ(f.started, 1);
    EXPECT_EQ(f.destroyed, 1);

    ICorvaneLoginStorage& current = *f.users->getLoginStorage();
    int64_t id = 0;
    std::string token;
    bool registered = true;
    ASSERT_TRUE(current.getUserId(id));
    EXPECT_EQ(id, 42);
    ASSERT_TRUE(current.getSecurityToken(token));
    EXPECT_EQ(token, "old-secret-token");
    ASSERT_TRUE(current.getUserHasRegistered(registered));
    EXPECT_FALSE(registered);
    EXPECT_TRUE(f.storage->has("ostrel_login_storage_migration_completed"));
    AttrLong copiedId(0);
    ASSERT_TRUE(f.storage->load("ostrel_login_storage_migration_user_id", copiedId));
    EXPECT_EQ(copiedId.value, 42);
    EXPECT_TRUE(f.storage->has("ostrel_login_storage_migration_security_token"));
    EXPECT_EQ(f.allStoredBytes().find("old-secret-token"), std::string::npos) << "the copy is protected too";

    // A second run copies nothing, even newer values, and still destroys the old storage.
    auto newer = std::make_unique<OldLoginStorage>(&f.destroyed);
    newer->id = 99;
    f.migrate(std::move(newer));
    EXPECT_EQ(f.started, 1);
    EXPECT_EQ(f.destroyed, 2);
    ASSERT_TRUE(current.getUserId(id));
    EXPECT_EQ(id, 42);
}

TEST(LoginStorage, MigrationOfATokenAloneAndThePresenceOfTheMark)
{
    MigrationFixture f;
    auto old = std::make_unique<OldLoginStorage>(&f.destroyed);
    old->token = "only-token";
    f.migrate(std::move(old));
    EXPECT_FALSE(f.users->getLoginStorage()->hasUserId());
    EXPECT_TRUE(f.storage->has("ostrel_login_storage_migration_security_token"));
    EXPECT_TRUE(f.storage->has("ostrel_login_storage_migration_completed"));

    // The mark counts by its presence, whatever it holds.
    MigrationFixture g;
    ASSERT_TRUE(g.storage->save("ostrel_login_storage_migration_completed", AttrBool(false)));
    auto ignored = std::make_unique<OldLoginStorage>(&g.destroyed);
    ignored->id = 1;
    g.migrate(std::move(ignored));
    EXPECT_EQ(g.started, 0);
    EXPECT_EQ(g.destroyed, 1);
    EXPECT_FALSE(g.users->getLoginStorage()->hasUserId());
}

} // namespace
