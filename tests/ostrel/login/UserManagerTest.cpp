// The user manager's user list and the login users' identity equality.
#include "ostrel/login/UserManager.h"
#include "ostrel/login/CorvaneLoginUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using ostrel::CorvaneLoginUser;
using ostrel::CorvaneLoginUserMapping;
using Mappings = std::vector<CorvaneLoginUserMapping>;

std::shared_ptr<CorvaneLoginUser> user(uint64_t id, Mappings mappings = {})
{
    return std::make_shared<CorvaneLoginUser>(id, std::move(mappings));
}

TEST(ServiceHooks, UserEqualityTable)
{
    struct Row {
        const char* name;
        uint64_t idA;
        Mappings a;
        uint64_t idB;
        Mappings b;
        bool equal;
    };
    const Row rows[] = {
        { "no ids, no common mapping", 0, { { "1", "fb" } }, 0, { { "2", "fb" } }, false },
        { "no ids, nothing at all", 0, {}, 0, {}, false },
        { "same non-zero id, different mappings", 7, { { "1", "fb" } }, 7, { { "2", "azadb2c" } }, true },
        { "different ids, common mapping", 7, { { "1", "fb" } }, 8, { { "9", "x" }, { "1", "fb" } }, true },
        { "same id text, other provider", 0, { { "1", "fb" } }, 0, { { "1", "azadb2c" } }, false },
        { "different non-zero ids", 7, {}, 8, {}, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CorvaneLoginUser a(row.idA, row.a);
        const CorvaneLoginUser b(row.idB, row.b);
        EXPECT_EQ(a == b, row.equal);
        EXPECT_EQ(b == a, row.equal);
    }
}

TEST(UserManager, AddUsersReplacesEqualOnesAndReportsGrowth)
{
    ostrel::UserManager manager;
    ostrel::CorvaneLoginUsers heard;
    manager.setUsersListener([&](const ostrel::CorvaneLoginUsers& users) { heard = users; });
    EXPECT_EQ(manager.addUsers({ user(1), user(0, { { "a", "fb" } }), user(2) }), 3);
    // One replaces user 1, one replaces the "a" user by its mapping, one is new.
    const auto replacement = user(1, { { "a", "fb" } });
    EXPECT_EQ(manager.addUsers({ replacement, user(3) }), 0);
    EXPECT_EQ(heard.size(), 2u);
    manager.withUsers([&](const ostrel::CorvaneLoginUsers& users) {
        ASSERT_EQ(users.size(), 3u);
        EXPECT_EQ(users[0]->getUserId(), 2u);
        EXPECT_EQ(users[1], replacement);
        EXPECT_EQ(users[2]->getUserId(), 3u);
    });

    // One user per mapping, in mapping order; unknown mappings become new stored users.
    const auto found = manager.usersForMappings({ { "z", "fb" }, { "a", "fb" }, { "z", "fb" } });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], replacement);
    EXPECT_EQ(found[0], found[2]);
    EXPECT_EQ(found[0]->getUserId(), 0u);
    manager.withUsers([&](const ostrel::CorvaneLoginUsers& users) { EXPECT_EQ(users.size(), 4u); });
}

TEST(UserManager, CallbacksMayReenterAndThreadsMayShareTheList)
{
    ostrel::UserManager manager;
    manager.addUsers({ user(1) });
    // A callback that calls back into the manager does not deadlock.
    manager.withUsers([&](const ostrel::CorvaneLoginUsers&) { manager.addUsers({ user(2) }); });
    manager.setUsersListener([&](const ostrel::CorvaneLoginUsers&) {
        manager.withUsers([](const ostrel::CorvaneLoginUsers&) {});
    });
    manager.addUsers({ user(3) });

    // The HTTP thread adds while the main thread reads.
    std::atomic<bool> done { false };
    std::thread writer([&] {
        for (uint64_t id = 10; id < 400; ++id)
            manager.addUsers({ user(id, { { std::to_string(id % 50), "fb" } }) });
        done = true;
    });
    size_t reads = 0;
    while (!done) {
        manager.withUsers([&](const ostrel::CorvaneLoginUsers& users) {
            for (const auto& stored : users)
                EXPECT_NE(stored, nullptr);
        });
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0u);
    EXPECT_THROW(manager.withUsers({}), std::logic_error);
}

} // namespace
