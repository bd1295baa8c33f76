#include "features/alliancerace/AllianceRacesConfigNodePositionsData.h"
#include "features/battle/BattleTask.h"
#include "features/buildingnews/BuildingNewsEntry.h"
#include "features/common/OsVersionGate.h"
#include "features/common/SmallFeatureRules.h"
#include "features/featuredata/FeatureDataDispatcher.h"
#include "features/gamedata/ParseErrors.h"
#include "features/offersystem/OfferSystemScheduleKeys.h"
#include "features/performance/PerformanceManager.h"
#include "features/retentioncalendar/RetentionCalendarDay.h"
#include "features/runnerisland/RunFinishArguments.h"
#include "features/runnerisland/RunnerIslandLevelParameters.h"
#include "features/runnerisland/RunnerIslandWorld.h"
#include "features/runnerisland/RunnerMissionTables.h"
#include "features/towerislands/TowerIslandsManager.h"
#include "features/tutorial/TutorialEventRecord.h"

#include "ostrel/signal/EventManager.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ostrel::AttrDictionary json(const std::string& text)
{
    ostrel::AttrDictionary dictionary;
    ostrel::JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(text, dictionary)) << text;
    return dictionary;
}

std::string toJson(const ostrel::Attr& attr)
{
    std::string text;
    ostrel::JsonAttrSerializer serializer;
    EXPECT_TRUE(serializer.serialize(attr, text));
    return text;
}

RunnerIslandLevelParameters runnerParameters(const std::string& entries)
{
    return RunnerIslandLevelParameters::parse(json("{\"parameters\": [" + entries + "]}"));
}

} // namespace

TEST(FeaturePieces, RunnerParametersTable)
{
    struct Case {
        std::string entry;
        int32_t initLane;
    };
    // Lanes are named 1..3 in the configuration; anything else keeps the middle lane.
    for (const Case& c : { Case { R"({"name": "INIT_LANE", "value": 0})", 1 },
             Case { R"({"name": "INIT_LANE", "value": 4})", 1 },
             Case { R"({"name": "INIT_LANE", "value": 1})", 0 },
             Case { R"({"name": "INIT_LANE", "value": 3})", 2 },
             Case { R"({"name": "INIT_LANE", "value": -2})", 1 },
             Case { R"({"name": "INIT_LANE", "value": "x"})", 1 } })
        EXPECT_EQ(runnerParameters(c.entry).initLane, c.initLane) << c.entry;

    const RunnerIslandLevelParameters defaults = runnerParameters("");
    EXPECT_EQ(defaults.lanePositions, (std::array<float, 3> { 50.0f, 100.0f, 150.0f }));
    EXPECT_FLOAT_EQ(defaults.jumpMaxHeight, 10.0f);
    EXPECT_FLOAT_EQ(defaults.invulnerabilityTime, 3.0f);
    EXPECT_EQ(defaults.characterSize, 32);

    const RunnerIslandLevelParameters parsed = runnerParameters(R"(
        {"name": "LANE_POSITIONS", "value": [10, 20.5, 30, 40]},
        {"name": "INVULNERAVILITY_TIME", "value": 1.5},
        {"name": "INVULNERABILITY_TIME", "value": 9},
        {"name": "JUMP_TIME", "value": 0.4}, {"name": "MOVE_TIME", "value": 0.2},
        {"name": "JUMP_MAX_HEIGHT", "value": 22},
        {"name": "INIT_POSITION_X", "value": {"position": 120, "level_chunks": [3, 1, 2]}},
        {"name": "CHARACTER_SIZE", "value": 40},
        {"name": "CHARACTER_EXTRA_REWARD_SIZE_FRONT", "value": 5},
        {"name": "CHARACTER_EXTRA_REWARD_SIZE_BACK", "value": 6},
        {"name": "SOMETHING_NEW", "value": 1}, 7, {"value": 3})");
    EXPECT_EQ(parsed.lanePositions, (std::array<float, 3> { 10.0f, 20.5f, 30.0f }));
    EXPECT_FLOAT_EQ(parsed.invulnerabilityTime, 1.5f);
    EXPECT_FLOAT_EQ(parsed.jumpTime, 0.4f);
    EXPECT_FLOAT_EQ(parsed.moveTime, 0.2f);
    EXPECT_FLOAT_EQ(parsed.jumpMaxHeight, 22.0f);
    EXPECT_EQ(parsed.positionX, 120);
    EXPECT_EQ(parsed.levelChunks, (std::vector<int32_t> { 3, 1, 2 }));
    EXPECT_EQ(parsed.characterSize, 40);
    EXPECT_EQ(parsed.characterExtraRewardSizeFront, 5);
    EXPECT_EQ(parsed.characterExtraRewardSizeBack, 6);
    EXPECT_EQ(parsed.initLane, 1);

    // A short lane list replaces only the lanes it names.
    EXPECT_EQ(runnerParameters(R"({"name": "LANE_POSITIONS", "value": [5]})").lanePositions,
        (std::array<float, 3> { 5.0f, 100.0f, 150.0f }));
}

TEST(FeaturePieces, RunnerWorldFixedSteps)
{
    struct Physics : IRunnerPhysicsWorld {
        std::vector<float> steps;
        float fraction = -1;
        int added = 0;
        void step(float seconds) override { steps.push_back(seconds); }
        void setInterpolation(float value) override { fraction = value; }
        void add(void*) override { ++added; }
    } physics;
    RunnerIslandWorld world(physics);
    world.advance(0.02f);
    EXPECT_EQ(physics.steps, (std::vector<float> { 0.008f, 0.008f }));
    EXPECT_EQ(world.getStepCount(), 2u);
    EXPECT_NEAR(physics.fraction, 0.5f, 1e-4f);
    // The remainder carries over: 0.004 + 0.005 makes one more step.
    world.advance(0.005f);
    EXPECT_EQ(world.getStepCount(), 3u);
    EXPECT_NEAR(world.getSimulatedTime(), 0.024, 1e-6);
    world.advance(0.0f);
    EXPECT_EQ(world.getStepCount(), 3u);
    int object = 0;
    world.add(&object);
    EXPECT_EQ(physics.added, 1);
}

TEST(FeaturePieces, RunFinishArgumentsKeepReportedCommands)
{
    const std::vector<RunnerInputRecord> inputs { { 10, 0 }, { 20, 5 }, { 30, 4 }, { 40, -1 },
        { 5000000000ull, 2 } };
    const std::vector<RunnerCollisionRecord> collisions { { 11, 0, 7, 1 }, { 12, 1, 8, 2 }, { 13, 0, 9, 3 } };
    const ostrel::AttrList arguments = makeRunFinishArguments(inputs, 123456789012ull, collisions);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(toJson(arguments.get(0)), R"([["10",0],["30",4],["5000000000",2]])");
    EXPECT_EQ(arguments.getValue(1).getString(), "123456789012");
    EXPECT_EQ(toJson(arguments.get(2)), R"([["11",7,"1"],["13",9,"3"]])");
    EXPECT_EQ(toJson(arguments.get(3)), R"([["12",8,"2"]])");
}

TEST(FeaturePieces, RetentionCalendarDays)
{
    const auto days = RetentionCalendarDay::parseAll(json(R"({"retention_calendar": {"calendar_days": [
        {"day_id": 1, "month": 3, "day_of_the_month": 14, "reward_id": 9, "month_zip": "m3.zip",
         "day_asset_name": "d14", "title_tid": "tid_day"},
        {"day_id": 2, "month": 3, "day_of_the_month": 15, "reward_id": 10}]}})"));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].dayOfTheMonth, 14);
    EXPECT_EQ(days[0].titleTid, "tid_day");
    EXPECT_EQ(days[0].monthZip, "m3.zip");
    EXPECT_EQ(days[1].titleTid, "");
    EXPECT_EQ(days[1].dayAssetName, "");
    EXPECT_TRUE(RetentionCalendarDay::parseAll(json("{}")).empty());

    for (const char* missing : { "day_id", "month", "day_of_the_month", "reward_id" }) {
        ostrel::AttrDictionary config = json(R"({"retention_calendar": {"calendar_days": [
            {"day_id": 1, "month": 3, "day_of_the_month": 14, "reward_id": 9}]}})");
        config.getDictionary("retention_calendar").getList("calendar_days").getDictionary(0).remove(missing);
        try {
            RetentionCalendarDay::parseAll(config);
            ADD_FAILURE() << "no error for " << missing;
        } catch (const ParseErrors::ParseException& error) {
            EXPECT_EQ(error.getKind(), ParseErrors::Kind::MissingField);
            EXPECT_EQ(error.getField(), missing);
        }
    }
    EXPECT_THROW(RetentionCalendarDay::parse(json(R"({"day_id": [1], "month": 3, "day_of_the_month": 1,
        "reward_id": 1})")),
        ParseErrors::ParseException);
}

TEST(FeaturePieces, OsVersionGate)
{
    const auto gate = json(R"({"mobile_version": 10})");
    EXPECT_EQ(isAvailableForOsVersion(gate, "6.1.7601"), OsVersionTooOld);
    EXPECT_EQ(isAvailableForOsVersion(gate, "10.0.19045"), OsVersionAvailable);
    EXPECT_EQ(isAvailableForOsVersion(gate, "11"), OsVersionAvailable);
    EXPECT_EQ(isAvailableForOsVersion(gate, "unknown"), OsVersionTooOld);
    EXPECT_EQ(isAvailableForOsVersion(json("{}"), "6.1"), OsVersionAvailable);
    EXPECT_EQ(isAvailableForOsVersion(json(R"({"mobile_version": 0})"), "10"), OsVersionDisabled);
    EXPECT_EQ(isAvailableForOsVersion(json(R"({"mobile_version": -3})"), "10"), OsVersionDisabled);
    EXPECT_EQ(isAvailableForOsVersion(gate, "99999999999999999999"), OsVersionAvailable);
}

TEST(FeaturePieces, TowerNeighboursByDirection)
{
    TowerIslandsManager manager;
    for (const TowerIslandCell& cell :
        { TowerIslandCell { 2, 2 }, TowerIslandCell { 1, 2 }, TowerIslandCell { 3, 2 },
            TowerIslandCell { 2, 1 }, TowerIslandCell { 2, 3 }, TowerIslandCell { 3, 3 } })
        manager.addCell(cell);
    const auto all = manager.getNeighbours({ 2, 2 });
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(1)->column, 1);
    EXPECT_EQ(all.at(0)->column, 3);
    EXPECT_EQ(all.at(2)->row, 1);
    EXPECT_EQ(all.at(3)->row, 3);
    // A corner cell: only the cells that exist.
    const auto corner = manager.getNeighbours({ 3, 3 });
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner.count(1), 1u);
    EXPECT_EQ(corner.count(2), 1u);
}

TEST(FeaturePieces, DragonAnimationsLevel)
{
    PerformanceManager manager;
    EXPECT_EQ(manager.getDragonAnimationsLevel(100), 3);
    manager.setConfig(json(R"({"numDragonAnimations": [5, 10, 20], "fallback": [1]})"));
    EXPECT_EQ(manager.getDragonAnimationsLevel(25), 1);
    EXPECT_EQ(manager.getDragonAnimationsLevel(20), 1);
    EXPECT_EQ(manager.getDragonAnimationsLevel(12), 2);
    EXPECT_EQ(manager.getDragonAnimationsLevel(5), 3);
    EXPECT_EQ(manager.getDragonAnimationsLevel(4), 3);
    EXPECT_EQ(manager.getThresholds("numDragonAnimations", "fallback").size(), 3u);
    EXPECT_EQ(manager.getThresholds("missing", "fallback").size(), 1u);
}

TEST(FeaturePieces, EventManagerIgnoresDuplicateSubscriber)
{
    ostrel::EventManager& events = ostrel::EventManager::getInstance();
    int owner = 0;
    int first = 0;
    int second = 0;
    EXPECT_TRUE(events.subscribe(
        "building_tapped", &owner, [&](const std::string&, const ostrel::AttrDictionary&) { ++first; }));
    EXPECT_FALSE(events.subscribe(
        "building_tapped", &owner, [&](const std::string&, const ostrel::AttrDictionary&) { ++second; }));
    events.post("building_tapped");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(events.listenerCount("building_tapped"), 1u);
    events.unsubscribeAll(&owner);
    EXPECT_EQ(events.listenerCount("building_tapped"), 0u);
}

TEST(FeaturePieces, FeatureDataDispatchOrder)
{
    struct Receiver : IFeatureDataReceiver {
        Receiver(std::string name_, std::vector<std::string>* log_)
            : name(std::move(name_))
            , log(log_)
        {
        }
        std::string name;
        std::vector<std::string>* log;
        void onFeatureData(const std::string& key, const ostrel::Attr&) override
        {
            log->push_back(name + ":" + key);
        }
    };
    std::vector<std::string> log;
    Receiver heroic("heroic", &log), badges("badges", &log), arenas("arenas", &log),
        offerWall("offerWall", &log), combat("combat", &log), claim("claim", &log);
    FeatureDataDispatcher dispatcher;
    dispatcher.heroicRaces = &heroic;
    dispatcher.badgeNotifications = &badges;
    dispatcher.arenas = &arenas;
    dispatcher.offerWall = &offerWall;
    dispatcher.combatLeagues = &combat;
    dispatcher.claim = &claim;
    ostrel::ScopedSignalConnection connection = dispatcher.dataSignal.connect(
        [&](const std::string& key, const ostrel::Attr&) { log.push_back("signal:" + key); });

    const auto data = json(R"({"claimPopup": {}, "videoAds": {}, "pvpArenas": 1, "other": 2,
        "badgeNotifications": [], "heroic_races": {}})");
    ostrel::Petition pending;
    dispatcher.dispatch(pending, data);
    EXPECT_EQ(log,
        (std::vector<std::string> { "heroic:heroic_races", "badges:badgeNotifications", "arenas:pvpArenas",
            "offerWall:videoAds", "combat:videoAds", "claim:claimPopup", "signal:claimPopup",
            "signal:videoAds", "signal:pvpArenas", "signal:other", "signal:badgeNotifications",
            "signal:heroic_races" }));

    log.clear();
    ostrel::Petition cancelled;
    cancelled.markRunning();
    cancelled.cancel();
    dispatcher.dispatch(cancelled, data);
    ostrel::Petition finished;
    finished.finish();
    dispatcher.dispatch(finished, data);
    EXPECT_TRUE(log.empty());

    // A manager that does not exist is skipped.
    dispatcher.heroicRaces = nullptr;
    dispatcher.dispatch(pending, json(R"({"heroic_races": {}})"));
    EXPECT_EQ(log, (std::vector<std::string> { "signal:heroic_races" }));
}

TEST(FeaturePieces, KeysAndSmallRecords)
{
    OfferSystemScheduleKeys keys(42);
    EXPECT_EQ(static_cast<const std::string&>(keys.showIcon), "offer_system_schedule_show_icon_42");
    EXPECT_EQ(static_cast<const std::string&>(keys.hideIcon), "offer_system_schedule_hide_icon_42");
    EXPECT_EQ(happyHoursSchedulerKey("maze_islands"), "happy_hours_changed_maze_islands_scheduler_key");

    TutorialEventRecord record;
    record.param.setInt("kept", 1);
    record.parse(json(R"({"event": "dragon_hatched", "param": {"dragon": 7}, "other": 3})"));
    EXPECT_EQ(record.event, "dragon_hatched");
    EXPECT_EQ(record.param.getValue("dragon").toInt(), 7);
    EXPECT_EQ(record.param.getValue("kept").toInt(), 1);
    EXPECT_EQ(record.param.size(), 2u);
}

TEST(FeaturePieces, AllianceRaceMissingPositions)
{
    std::vector<std::string> logged;
    ostrel::addLogHandler(
        0, 0, [&](int32_t, int32_t, int32_t, int32_t, const char*, const char*, int, const char* text) {
            logged.push_back(text);
        });
    AllianceRacesConfigNodePositionsData data;
    data.set(1, { { { 1.0f, 2.0f } } });
    EXPECT_EQ(data.getNodePositionsData(1).positions.size(), 1u);
    EXPECT_TRUE(data.getNodePositionsData(5).positions.empty());
    ostrel::clearLogHandlers();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "ERROR didn't find alliance race node positions with id '5'");
}

TEST(FeaturePieces, BuildingNewsRequiresEveryKey)
{
    const std::string full = R"({"id": 4, "building_id": 300, "mobile_building_position": [10, 20.5],
        "news_to_display_id": [1, 2], "availability": {"from": 100, "to": 5000000000},
        "timer_interval": [{"from": 1, "to": 2}, {"from": 3, "to": 4}], "min_level": 7,
        "active_platforms": {"windows": "1.0-"}, "timer_scale_mobile": 0.5, "timer_position_mobile": [1, 2]})";
    const BuildingNewsEntry entry = BuildingNewsEntry::parse(json(full));
    EXPECT_EQ(entry.buildingId, 300);
    EXPECT_FLOAT_EQ(entry.mobileBuildingPosition.y, 20.5f);
    EXPECT_EQ(entry.newsToDisplayIds, (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ(entry.availability.to, 5000000000);
    ASSERT_EQ(entry.timerIntervals.size(), 2u);
    EXPECT_EQ(entry.timerIntervals[1].from, 3);
    EXPECT_EQ(entry.minLevel, 7);
    EXPECT_EQ(entry.activePlatforms.size(), 1u);
    EXPECT_FLOAT_EQ(entry.timerScaleMobile, 0.5f);

    for (const char* key : { "id", "building_id", "mobile_building_position", "news_to_display_id",
             "availability", "timer_interval", "min_level", "active_platforms", "timer_scale_mobile",
             "timer_position_mobile" }) {
        ostrel::AttrDictionary broken = json(full);
        broken.remove(key);
        try {
            BuildingNewsEntry::parse(broken);
            ADD_FAILURE() << "no error without " << key;
        } catch (const ParseErrors::ParseException& error) {
            EXPECT_EQ(error.getKind(), ParseErrors::Kind::MissingField);
            EXPECT_EQ(error.getField(), key);
        }
    }
    ostrel::AttrDictionary shortPoint = json(full);
    shortPoint.set("timer_position_mobile", new ostrel::AttrList());
    EXPECT_THROW(BuildingNewsEntry::parse(shortPoint), ParseErrors::ParseException);

    ostrel::AttrDictionary list = json("{\"items\": [" + full + ", " + full + "]}");
    EXPECT_EQ(BuildingNewsEntry::parseList(list.getList("items")).size(), 2u);
    EXPECT_THROW(BuildingNewsEntry::parseList(json(R"({"items": [3]})").getList("items")),
        ParseErrors::ParseException);
}

TEST(FeaturePieces, SmallRules)
{
    const auto settings = json(R"({"enabled": true, "marginLeft": 12.5, "layout": "grid"})");
    EXPECT_TRUE(remote_ui::enabled(settings)->asValue().toBool());
    EXPECT_FLOAT_EQ(remote_ui::marginLeft(settings)->asValue().toFloat(), 12.5f);
    EXPECT_EQ(remote_ui::layout(settings)->asValue().getString(), "grid");
    const auto missing = remote_ui::bubbleStyle(settings);
    EXPECT_EQ(missing->asValue().getValueType(), ostrel::AttrValueType::None);
    EXPECT_FALSE(remote_ui::newStyle(settings)->asValue().toBool());

    ostrel::MemoryUserDefaults storage;
    EXPECT_EQ(incrementBattlePassSessionCounter(storage), 1);
    EXPECT_EQ(incrementBattlePassSessionCounter(storage), 2);
    EXPECT_EQ(storage.getInt64("battle_pass_session_counter", 0), 2);

    std::vector<std::string> ran;
    VideoAdsSpeedUpTargets targets { [&](int64_t value) { ran.push_back("1:" + std::to_string(value)); },
        [&] { ran.push_back("2"); }, [&] { ran.push_back("3"); } };
    EXPECT_TRUE(routeVideoAdsSpeedUp(1, 40, targets));
    EXPECT_FALSE(routeVideoAdsSpeedUp(1, std::nullopt, targets));
    EXPECT_TRUE(routeVideoAdsSpeedUp(2, std::nullopt, targets));
    EXPECT_TRUE(routeVideoAdsSpeedUp(3, 5, targets));
    EXPECT_FALSE(routeVideoAdsSpeedUp(4, 5, targets));
    EXPECT_FALSE(routeVideoAdsSpeedUp(0, 5, targets));
    EXPECT_EQ(ran, (std::vector<std::string> { "1:40", "2", "3" }));

    EXPECT_FLOAT_EQ(delayUntil(1300, 1000), 300.0f);

    std::vector<int32_t> many(40);
    for (int32_t i = 0; i < 40; ++i)
        many[i] = i;
    const auto rescued = takeRescueCandidates(many, [](int32_t d) { return int64_t(d) << 33; });
    EXPECT_EQ(rescued.size(), 30u);
    EXPECT_EQ(rescued.rbegin()->second, 29);

    const auto key = [](int32_t dragon) { return int64_t(dragon == 7 ? 100 : dragon); };
    EXPECT_EQ(mostCountedDragon({ 3, 3, 5, 5, 5, 9, 9, 9, 9 }, { 3, 5 }, key), 5);
    EXPECT_EQ(mostCountedDragon({ 7, 8, 8, 7 }, { 7, 8 }, key), 7);
    EXPECT_EQ(mostCountedDragon({ 1, 2 }, {}, key), -1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

TEST(FeaturePieces, MalformedConfigurationsFailCleanly)
{
    for (const std::string input :
        { "", "{", "[]", "null", R"({"parameters": 5})",
            R"({"parameters": [{"name": "LANE_POSITIONS", "value": {"a": 1}}, {"name": "INIT_POSITION_X", "value": 3}]})",
            R"({"retention_calendar": {"calendar_days": [{"day_id": 1}]}})",
            R"({"retention_calendar": {"calendar_days": [7, "x"]}})",
            R"({"items": [{"id": 1}], "type": 1002})",
            R"({"user_avatars": {"user_avatars": [{"id": "x", "image": 4}, 5]}, "avatarId": [1]})",
            R"({"avatars": [{"user_id": 5, "avatar_id": {"x": 1}}]})", R"({"event": {}, "param": [1, 2]})" })
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0)
            << input;
}

TEST(FeaturePieces, RunnerMissionTablesAndBattleTasks)
{
    EXPECT_EQ(runnerMissionIcon(0), "runner_island/Assets/ic-item-hatch.png");
    EXPECT_EQ(runnerMissionIcon(6), "runner_island/Assets/ic-item-tournament_battle.png");
    EXPECT_EQ(runnerMissionTextKey(5), "tid_runner_mission_breed");
    EXPECT_EQ(runnerMissionTextKey(1), "tid_runner_mission_collect_gold");
    for (int32_t kind : { -1, 7, 100 }) {
        EXPECT_EQ(runnerMissionIcon(kind), "") << kind;
        EXPECT_EQ(runnerMissionTextKey(kind), "") << kind;
    }

    struct Step : BattleTask {
        std::vector<std::string>* log;
        std::string name;
        Step(std::vector<std::string>* log_, std::string name_)
            : log(log_)
            , name(std::move(name_))
        {
        }
        void onStart() override { log->push_back(name + " start"); }
        void onFinish() override { log->push_back(name + " finish"); }
    };
    std::vector<std::string> log;
    Step first(&log, "a");
    first.setSuccessor(std::make_unique<Step>(&log, "stale"));
    first.start();
    EXPECT_TRUE(first.isStarted());
    first.setSuccessor(std::make_unique<Step>(&log, "b"));
    std::unique_ptr<BattleTask> next = first.finish();
    ASSERT_NE(next, nullptr);
    next->start();
    EXPECT_EQ(next->finish(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "a start", "a finish", "b start", "b finish" }));
    // A successor set before starting is discarded by the start.
    Step again(&log, "c");
    again.setSuccessor(std::make_unique<Step>(&log, "d"));
    again.start();
    EXPECT_EQ(again.finish(), nullptr);
}
