// The rating prompt's conditions, driven by a hand-set clock (getCurrentTime) and a
// real folder storage.
#include "ostrel/apprater/AppRater.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/service/CurrentTime.h"
#include "ostrel/storage/FolderAttrStorage.h"
#include "ostrel/util/AttrValue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

constexpr int64_t day = ostrel::AppRater::secondsPerDay;
constexpr int64_t start = 1'700'000'000;

class VersionedApp : public PlatformAppInfo {
public:
    std::string version = "100";
    std::string getVersion() const override { return version; }
};

class FixedNetwork : public PlatformNetworkInfo {
public:
    int reachability = ReachableViaWiFi;
    int getReachability() const override { return reachability; }
};

class FakeDevice : public PlatformDeviceInfo {
public:
    VersionedApp app;
    FixedNetwork network;
    IAppInfo& getAppInfo() override { return app; }
    INetworkInfo& getNetworkInfo() override { return network; }
};

class FakeGui : public IAppRaterGui {
public:
    int prompts = 0;
    int ratePages = 0;
    bool showPrompt() override
    {
        ++prompts;
        return true;
    }
    void openRatePage() override { ++ratePages; }
};

class AppRater : public testing::Test {
protected:
    void SetUp() override
    {
        setTimeProvider([this] { return now; });
        storage = std::make_shared<FolderAttrStorage>(dir.file("rater"));
        device = std::make_shared<FakeDevice>();
    }
    void TearDown() override { setTimeProvider({}); }

    std::unique_ptr<ostrel::AppRater> makeRater()
    {
        auto rater = std::make_unique<ostrel::AppRater>(storage, device, &gui);
        rater->setUsesUntilPrompt(-1);
        rater->setMinLevel(5);
        rater->setUserLevel(10);
        return rater;
    }
    void at(double days) { now = start + static_cast<int64_t>(days * day); }
    bool stored(const std::string& key)
    {
        AttrBool value(false);
        storage->load(key, value);
        return value.toBool();
    }

    brimvale::test::TempDir dir;
    int64_t now = start;
    std::shared_ptr<FolderAttrStorage> storage;
    std::shared_ptr<FakeDevice> device;
    FakeGui gui;
};

TEST_F(AppRater, ConditionTable)
{
    auto rater = makeRater();
    EXPECT_EQ(gui.getDelegate(), rater.get());
    rater->setMaxEventsPerDay(1);
    rater->setEventRules({ { "Goal", { 2, 0 } }, { "LevelUp", { 1, 15 } } });
    struct Step {
        double day;
        const char* event;
        bool prompts;
    };
    const Step steps[] = {
        { 0, "Goal", false }, // too early: 30 days after the first use
        { 10, "Goal", false }, { 29.9, "Goal", false },
        { 30, "Goal", true }, // counted 4 >= 2; the counter restarts
        { 30.1, "Goal", false }, // 1 < 2
        { 30.2, "Goal", false }, // 2 >= 2, but the day's one prompt is used
        { 31.3, "Goal", true }, // a new 24-hour window
        { 31.4, "LevelUp", false }, // needs level 15
        { 31.5, "Unknown", false }, // no rule: never counted
    };
    int expectedPrompts = 0;
    for (const Step& step : steps) {
        at(step.day);
        EXPECT_EQ(rater->logEventAndPrompt(true, step.event), step.prompts)
            << "day " << step.day << " " << step.event;
        expectedPrompts += step.prompts;
        EXPECT_EQ(gui.prompts, expectedPrompts);
    }
    rater->setUserLevel(15);
    at(33);
    EXPECT_TRUE(rater->logEventAndPrompt(true, "LevelUp"));
}

TEST_F(AppRater, DailyLimitLetsTheLimitThroughAndStopsTheNext)
{
    auto rater = makeRater();
    rater->setDaysUntilPrompt(0);
    rater->setEventsUntilPrompt(0);
    at(2);
    rater->setMaxEventsPerDay(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rater->logEventAndPrompt(true)) << i;
    EXPECT_FALSE(rater->logEventAndPrompt(true));
    rater->setMaxEventsPerDay(-1);
    EXPECT_TRUE(rater->shouldPromptNow());
}

TEST_F(AppRater, RemindLaterDeclineAndRate)
{
    auto rater = makeRater();
    rater->setDaysUntilPrompt(0);
    rater->setEventsUntilPrompt(0);
    rater->setDaysBeforeReminding(2);
    at(1);
    EXPECT_TRUE(rater->canPrompt());
    rater->answer(ostrel::AppRater::RemindLater);
    EXPECT_FALSE(rater->canPrompt());
    at(2.9);
    EXPECT_FALSE(rater->canPrompt());
    at(3);
    EXPECT_TRUE(rater->canPrompt());

    rater->answer(ostrel::AppRater::Declined);
    EXPECT_FALSE(rater->canPrompt());
    EXPECT_TRUE(stored("declineToRate"));
    at(400);
    EXPECT_FALSE(rater->logEventAndPrompt(true));
    rater->answer(7); // unknown answers change nothing
    EXPECT_EQ(gui.ratePages, 0);
}

TEST_F(AppRater, NewVersionStartsOverButKeepsRatedAnyVersion)
{
    {
        auto rater = makeRater();
        rater->answer(ostrel::AppRater::RateNow);
        EXPECT_EQ(gui.ratePages, 1);
        EXPECT_TRUE(rater->hasRatedCurrentVersion());
        rater->answer(ostrel::AppRater::Declined);
        rater->logEvent(true, false);
    }
    {
        // Same version: nothing starts over.
        auto rater = makeRater();
        EXPECT_TRUE(rater->hasRatedCurrentVersion());
    }
    device->app.version = "101";
    at(5);
    auto rater = makeRater();
    EXPECT_FALSE(rater->hasRatedCurrentVersion());
    EXPECT_FALSE(stored("declineToRate"));
    EXPECT_TRUE(stored("ratedAnyVersion"));
    AttrInt uses(0);
    storage->load("usesUntilPrompt", uses);
    EXPECT_EQ(uses.toInt(), 1);
    AttrLong firstUse(0);
    storage->load("firstUseDate", firstUse);
    EXPECT_EQ(firstUse.toLong(), now);

    rater->setDaysUntilPrompt(0);
    rater->setEventsUntilPrompt(0);
    EXPECT_TRUE(rater->canPrompt());
    rater->setDontAskIfRatedAnyVersion(true);
    EXPECT_FALSE(rater->canPrompt());
}

TEST_F(AppRater, NoPromptWithoutANetworkStatus)
{
    auto rater = makeRater();
    rater->setDaysUntilPrompt(0);
    rater->setEventsUntilPrompt(0);
    device->network.reachability = NotReachable;
    EXPECT_FALSE(rater->logEventAndPrompt(true));
    EXPECT_EQ(gui.prompts, 0);
    device->network.reachability = ReachabilityUnknown;
    EXPECT_TRUE(rater->logEventAndPrompt(true));
}

TEST_F(AppRater, OwnedGuiIsDeletedWithTheRater)
{
    struct CountedGui : FakeGui {
        int* deleted;
        ~CountedGui() override { ++*deleted; }
    };
    int deleted = 0;
    auto* owned = new CountedGui;
    owned->deleted = &deleted;
    {
        ostrel::AppRater rater(storage, device, owned);
        rater.init(true);
    }
    EXPECT_EQ(deleted, 1);
}

} // namespace
