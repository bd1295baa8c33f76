// The skeleton node interface and the loader base on a running director: a real main
// dispatcher on the director's scheduler, a real worker dispatcher, the framework
// scheduler updated every frame. The format under test is a small one of the test's
// own: its data is a set of animation names, its runtime a plain node.
#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/skeleton/IFrameTimeStatistics.h"
#include "ostrel/skeleton/ISkeleton.h"
#include "ostrel/skeleton/ISkeletonLoader.h"
#include "ostrel/skeleton/ISkeletonPackages.h"
#include "ostrel/skeleton/SkeletonAnimateAction.h"
#include "ostrel/skeleton/SkeletonWaitTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using ostrel::ISkeleton;

struct TestData : ostrel::BaseSkeletonData {
    std::set<std::string> animations;
};

// Forwards playback to a record the test reads.
class TestSkeleton : public ISkeleton {
public:
    static TestSkeleton* create()
    {
        return kiln::createAutoreleased(new TestSkeleton(), [](TestSkeleton*) { return true; });
    }

    bool hasAnimation(const std::string& name) const override
    {
        return isRuntimeReady() && (name == "idle" || name == "hit");
    }
    float getAnimationDuration(const std::string& name) const override
    {
        return !hasAnimation(name) ? 0.f : name == "idle" ? 2.f : 1.f;
    }
    float getCurrentTime() const override { return time; }
    float getEventTime(const std::string&, const std::string&) const override { return -1.f; }
    void setCurrentTime(float seconds) override { time = seconds; }
    kiln::Node* getRuntimeNode() const override { return runtime; }
    void setBlendFunc(const kiln::BlendFunc&) override { }
    void setSkin(const std::string& name) override { skin = name; }
    bool hasSkin(const std::string& name) const override { return name == "island"; }
    void connectRuntimeEvents() override { ++connects; }
    void updateRuntime(float seconds) override { updates.push_back(seconds); }
    void pause() override
    {
        ISkeleton::pause();
        runtimePaused = isRuntimeReady();
    }
    void playAnimation(const std::string& name, float startTime, bool loop) override
    {
        ISkeleton::playAnimation(name, startTime, loop);
        if (isRuntimeReady())
            played.push_back(name + (loop ? ":loop" : ":once"));
    }
    using ISkeleton::playAnimation;
    void playSegment(const std::string& name, float startTime, float endTime) override
    {
        ISkeleton::playSegment(name, startTime, endTime);
        played.push_back(
            name + ":" + std::to_string(startTime).substr(0, 3) + "-" + std::to_string(endTime).substr(0, 3));
    }
    void onRuntimeReady(kiln::Node* node) override
    {
        runtime = node;
        ISkeleton::onRuntimeReady(node);
    }
    void emit(int type, const std::string& animation, const std::string& name = "")
    {
        dispatchEvent({ type, animation, name });
    }

    kiln::Node* runtime = nullptr;
    float time = 0.f;
    std::string skin;
    int connects = 0;
    bool runtimePaused = false;
    std::vector<float> updates;
    std::vector<std::string> played;
};

class FakePackages : public ostrel::ISkeletonPackages {
public:
    bool isPresent(const std::string& package) override { return present.count(package) != 0; }
    ostrel::Petition fetch(const std::string& package, int, Done done) override
    {
        fetched.push_back(package);
        done(present.count(package) != 0);
        return ostrel::Petition::none();
    }
    std::set<std::string> present;
    std::vector<std::string> fetched;
};

class FakeStats : public ostrel::IFrameTimeStatistics {
public:
    int getSkipLevel() const override { return level; }
    void addSample(double seconds) override { samples.push_back(seconds); }
    int level = 0;
    std::vector<double> samples;
};

// Data is "loaded" from the resource key: every key but one naming "broken" holds "idle"
// and "hit". Caches data by key; the purge drops data only the cache holds.
class TestLoader : public ostrel::ISkeletonLoader {
public:
    using ISkeletonLoader::createSkeleton;
    using ISkeletonLoader::ISkeletonLoader;

    ISkeleton* createSkeleton(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options, ostrel::ISkeletonDelegate* delegate,
        ISkeleton::LoadedCallback onLoaded, ISkeleton::FailedCallback onLoadFailed) override
    {
        TestSkeleton* skeleton = TestSkeleton::create();
        skeleton->init(this, name, variant, options, delegate, std::move(onLoaded), std::move(onLoadFailed));
        skeleton->setFrameStatistics(frameStats());
        skeleton->setUpdateOnlyWhenVisible(getDefaultUpdateOnlyWhenVisible());
        applyPlaceholder(skeleton, name, variant, options);
        return skeleton;
    }
    bool isCached(
        const std::string& name, const std::string& variant, const std::vector<std::string>& options) override
    {
        std::lock_guard<std::mutex> guard(lock);
        return cache.count(resourceKey(name, variant, options)) != 0;
    }
    kiln::Node* createRuntime(const std::shared_ptr<ostrel::BaseSkeletonData>& data) override
    {
        lastData = std::static_pointer_cast<TestData>(data);
        return kiln::Node::create();
    }
    std::shared_ptr<ostrel::BaseSkeletonData> loadData(
        const std::string& name, const std::string& variant, const std::vector<std::string>& options) override
    {
        const std::string key = resourceKey(name, variant, options);
        std::lock_guard<std::mutex> guard(lock);
        if (std::this_thread::get_id() != mainThread)
            ++workerLoads;
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
        if (name == "broken")
            return nullptr;
        auto data = std::make_shared<TestData>();
        data->animations = { "idle", "hit" };
        cache[key] = data;
        return data;
    }
    void prepare(ostrel::Petition&, const std::shared_ptr<ostrel::BaseSkeletonData>&,
        std::function<void()> done) override
    {
        done();
    }
    void purgeStale() override
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
    }

    std::mutex lock;
    std::map<std::string, std::shared_ptr<TestData>> cache;
    std::shared_ptr<TestData> lastData;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> workerLoads { 0 };
};

class SkeletonFixture : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        mainDispatcher = ostrel::KLDispatcher::create();
        mainDispatcher->start(kiln::Director::getInstance()->getScheduler(), 0);
        worker = std::make_shared<ostrel::ThreadDispatcher>("SkeletonWorker", 0.01, 1);
        scheduler = std::make_shared<ostrel::Scheduler>();
        packages = std::make_shared<FakePackages>();
        packages->present = { "island_dragon_hd.zip", "dragon.zip", "broken.zip" };
        stats = std::make_shared<FakeStats>();
        loader = std::make_unique<TestLoader>(packages, mainDispatcher, worker, scheduler, stats);
    }
    void TearDown() override
    {
        if (scene)
            scene->removeAllChildren();
        // The dispatchers stop first: no job may run on a loader that is gone.
        worker->shutdown();
        mainDispatcher->shutdown();
        loader.reset();
        GlDirectorFixture::TearDown();
    }

    // Frames until `done` holds (at most two seconds of frames).
    template <typename Pred> bool runUntil(Pred done)
    {
        for (int i = 0; i < 600 && !done(); ++i) {
            frame(1.f / 60);
            scheduler->update(1.f / 60);
            worker->update();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    TestSkeleton* make(const std::string& name, const std::string& variant = "")
    {
        auto* skeleton = static_cast<TestSkeleton*>(loader->createSkeleton(
            name, variant, {}, [this](ISkeleton*) { ++loaded; }, [this] { ++failed; }));
        scene->addChild(skeleton);
        return skeleton;
    }

    kiln::Scene* scene = nullptr;
    std::shared_ptr<ostrel::KLDispatcher> mainDispatcher;
    std::shared_ptr<ostrel::ThreadDispatcher> worker;
    std::shared_ptr<ostrel::Scheduler> scheduler;
    std::shared_ptr<FakePackages> packages;
    std::shared_ptr<FakeStats> stats;
    std::unique_ptr<TestLoader> loader;
    int loaded = 0;
    int failed = 0;
};

class SkeletonNode : public SkeletonFixture { };
class SkeletonLoader : public SkeletonFixture { };
class SkeletonAnimateAction : public SkeletonFixture {
protected:
    TestSkeleton* ready()
    {
        TestSkeleton* skeleton = make("dragon");
        EXPECT_TRUE(runUntil([&] { return loaded == 1; }));
        skeleton->played.clear();
        return skeleton;
    }
};

TEST_F(SkeletonNode, RequestsMadeWhileLoadingApplyOnArrival)
{
    TestSkeleton* looping = make("dragon");
    looping->playAnimation("idle", true);
    looping->pause();
    TestSkeleton* once = make("dragon");
    once->playAnimation("hit", false);
    EXPECT_FALSE(looping->isRuntimeReady());
    ASSERT_TRUE(runUntil([&] { return loaded == 2; }));

    EXPECT_EQ(looping->played, std::vector<std::string> { "idle:loop" });
    EXPECT_TRUE(looping->runtimePaused);
    EXPECT_TRUE(once->played.empty());
    EXPECT_EQ(once->getCurrentAnimationName(), "hit");
    ASSERT_NE(once->getRuntimeNode(), nullptr);
    EXPECT_EQ(once->getRuntimeNode()->getParent(), once);
    EXPECT_GE(once->connects, 2);
    // Updates go to the running skeleton only.
    looping->updates.clear();
    once->updates.clear();
    runUntil([] { return false; });
    EXPECT_TRUE(looping->updates.empty());
    EXPECT_FALSE(once->updates.empty());
}

TEST_F(SkeletonNode, VariantSkinAndPlaceholderFollowTheRuntime)
{
    loader->setSuffix1("hd");
    loader->setPlaceholderFactory([] { return kiln::Node::create(); }, true);
    TestSkeleton* skeleton = make("dragon", "island");
    kiln::Node* placeholder = skeleton->getPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getParent(), skeleton);
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    EXPECT_EQ(skeleton->getPlaceholder(), nullptr);
    EXPECT_EQ(skeleton->skin, "island");
    EXPECT_EQ(skeleton->getChildrenCount(), 1u);
}

TEST_F(SkeletonNode, SkipLevelAccumulatesTimeOverSkippedFrames)
{
    TestSkeleton* skeleton = make("dragon");
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    // Driven by hand from here (no frames run in between).
    stats->level = 2;
    skeleton->setFrameCounter(1);
    skeleton->updates.clear();
    stats->samples.clear();
    for (float dt : { 0.1f, 0.2f, 0.3f, 0.4f })
        skeleton->update(dt);
    // Counters 1 and 2 skip; 3 runs with the sum; 4 skips again.
    ASSERT_EQ(skeleton->updates.size(), 1u);
    EXPECT_FLOAT_EQ(skeleton->updates[0], 0.6f);
    EXPECT_EQ(stats->samples.size(), 1u);
}

TEST_F(SkeletonNode, EventsReachDelegateAndCallback)
{
    struct Recorder : ostrel::ISkeletonDelegate {
        void onSkeletonEvent(ISkeleton*, const std::string& a, const std::string& e) override
        {
            log.push_back("custom " + a + " " + e);
        }
        void onAnimationEnd(ISkeleton*, const std::string& a) override { log.push_back("end " + a); }
        void onAnimationStart(ISkeleton*, const std::string& a) override { log.push_back("start " + a); }
        void onAnimationLoop(ISkeleton*, const std::string& a) override { log.push_back("loop " + a); }
        std::vector<std::string> log;
    } recorder;
    TestSkeleton* skeleton = make("dragon");
    skeleton->setDelegate(&recorder);
    for (int type : { 1, 2, 3, 4, 9 })
        skeleton->emit(type, "walk", "step");
    EXPECT_EQ(recorder.log,
        (std::vector<std::string> { "custom walk step", "end walk", "start walk", "loop walk" }));

    skeleton->setDelegate(nullptr);
    skeleton->emit(3, "walk");
    EXPECT_EQ(recorder.log.size(), 4u);

    std::vector<int> types;
    skeleton->setEventCallback([&types](const ISkeleton::Event& e) { types.push_back(e.type); });
    skeleton->emit(4, "walk");
    EXPECT_EQ(types, std::vector<int> { 4 });
}

// A resource the "idle" animation waits for, triggered 0.5 s into each pass.
class Sound : public ostrel::ISkeletonWaitResource {
public:
    bool isReady() const override { return ready; }
    ostrel::Petition whenReady(std::function<void()> callback) override
    {
        waiting = std::move(callback);
        return ostrel::Petition();
    }
    float getTriggerTime() const override { return 0.5f; }
    void trigger() override { ++triggered; }
    void passEnded() override { ++ended; }
    void becomeReady()
    {
        ready = true;
        if (auto callback = std::exchange(waiting, nullptr))
            callback();
    }
    bool ready = false;
    std::function<void()> waiting;
    int triggered = 0;
    int ended = 0;
};

TEST_F(SkeletonNode, WaitTableHoldsPlayUntilReadyAndTriggersDuringPasses)
{
    TestSkeleton* skeleton = make("dragon");
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    auto sound = std::make_shared<Sound>();
    auto table = std::make_unique<ostrel::SkeletonWaitTable>();
    ostrel::SkeletonWaitTable::Entry entry;
    entry.resources = { sound };
    table->add("idle", "", std::move(entry));
    skeleton->setWaitTable(std::move(table));
    skeleton->played.clear();

    skeleton->playAnimation("idle", true);
    EXPECT_TRUE(skeleton->played.empty());
    sound->becomeReady();
    EXPECT_EQ(skeleton->played, std::vector<std::string> { "idle:loop" });
    skeleton->playAnimation("hit", false); // no entry: plays at once
    EXPECT_EQ(skeleton->played.size(), 2u);

    skeleton->playAnimation("idle", true);
    skeleton->emit(ISkeleton::Event::Start, "idle");
    for (float at : { 0.2f, 0.6f, 0.9f }) {
        skeleton->time = at;
        skeleton->update(0.f);
    }
    EXPECT_EQ(sound->triggered, 1);
    skeleton->emit(ISkeleton::Event::Loop, "idle");
    skeleton->time = 0.7f;
    skeleton->update(0.f);
    EXPECT_EQ(sound->triggered, 2);
    skeleton->emit(ISkeleton::Event::End, "idle");
    EXPECT_EQ(sound->ended, 1);
}

TEST_F(SkeletonNode, FailedLoadLeavesTheNodeEmpty)
{
    TestSkeleton* broken = make("broken");
    TestSkeleton* missing = make("nowhere");
    ASSERT_TRUE(runUntil([&] { return failed == 2; }));
    EXPECT_EQ(loaded, 0);
    for (TestSkeleton* skeleton : { broken, missing }) {
        EXPECT_FALSE(skeleton->isRuntimeReady());
        EXPECT_EQ(skeleton->getChildrenCount(), 0u);
        EXPECT_FLOAT_EQ(skeleton->getAnimationDuration("idle"), 0.f);
    }
    EXPECT_EQ(packages->fetched, (std::vector<std::string> { "broken.zip", "nowhere.zip" }));
}

TEST_F(SkeletonLoader, NamesFollowVariantSuffixesAndRules)
{
    loader->setSuffix1("hd");
    EXPECT_EQ(loader->resourceKey("dragon", "island"), "island_dragon_hd");
    EXPECT_EQ(loader->packageName("dragon", "island"), "island_dragon_hd.zip");
    loader->setPackageFolder("skeletons");
    EXPECT_EQ(loader->resourcePath("dragon", "island"), "skeletons/island_dragon_hd.zip");
    loader->setSuffix3("v2");
    EXPECT_EQ(loader->resourceKey("dragon", ""), "dragon_hd_v2");

    loader->addSuffixRule({ "night" }, "dark");
    loader->addSuffixRule({ "night", "rain" }, "storm");
    EXPECT_EQ(loader->resourceKey("dragon", "", { "night" }), "dragon_hd_v2_dark");
    EXPECT_EQ(loader->resourceKey("dragon", "", { "night", "rain" }), "dragon_hd_v2_storm");
    EXPECT_EQ(loader->resourceKey("dragon", "", { "rain", "fog" }), "dragon_hd_v2");
    EXPECT_EQ(loader->resourceKey("dragon", "", {}), "dragon_hd_v2");

    using kiln::extension::skeleton::hashName;
    using kiln::extension::skeleton::stringHash;
    EXPECT_EQ(ostrel::ISkeletonLoader::dataId("dragon", {}), hashName("dragon"));
    EXPECT_EQ(ostrel::ISkeletonLoader::dataId("dragon", { "walk", "idle" }),
        stringHash("idle", stringHash("walk", hashName("dragon"))));

    loader->setPathHook([](const std::string& name, const std::string&) { return "custom/" + name; });
    EXPECT_EQ(loader->resourcePath("dragon", "island"), "custom/dragon");
}

TEST_F(SkeletonLoader, AsyncLoadReusesCacheAndPurgeFreesIt)
{
    TestSkeleton* first = make("dragon");
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    EXPECT_EQ(loader->workerLoads.load(), 1);
    std::weak_ptr<TestData> data = loader->lastData;

    // Cached: no fetch, the same data.
    loader->setPlaceholderFactory([] { return kiln::Node::create(); }, false);
    TestSkeleton* second = make("dragon");
    EXPECT_EQ(second->getPlaceholder(), nullptr); // cached and present: none needed
    ASSERT_TRUE(runUntil([&] { return loaded == 2; }));
    EXPECT_EQ(packages->fetched.size(), 1u);
    EXPECT_EQ(loader->lastData, data.lock());

    // Only the cache holds the data once the test lets go of it.
    first->removeFromParent();
    second->removeFromParent();
    loader->lastData.reset();
    EXPECT_FALSE(data.expired());
    scheduler->update(ostrel::ISkeletonLoader::kCleanInterval + 0.1f);
    EXPECT_TRUE(data.expired());
    EXPECT_TRUE(scheduler->isScheduled(loader.get(), ostrel::ISkeletonLoader::kCleanScheduleKey));
    loader.reset();
    EXPECT_FALSE(scheduler->isScheduled(nullptr, ostrel::ISkeletonLoader::kCleanScheduleKey));
}

TEST_F(SkeletonLoader, DestroyedSkeletonDropsTheLateResult)
{
    TestSkeleton* skeleton = make("dragon");
    skeleton->removeFromParent(); // the last reference: the node is gone
    runUntil([&] { return !loader->cache.empty() && loader->workerLoads.load() > 0; });
    runUntil([] { return false; });
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(SkeletonAnimateAction, DurationFollowsTimeScaleAndSegment)
{
    TestSkeleton* skeleton = ready();
    skeleton->setTimeScale(2.f);
    EXPECT_FLOAT_EQ(ostrel::SkeletonAnimateAction::create(skeleton, "idle", false)->getDuration(), 1.f);
    skeleton->setTimeScale(1.f);
    auto* segment = ostrel::SkeletonAnimateAction::create(skeleton, "idle", false, 0.5f, -1.f);
    EXPECT_FLOAT_EQ(segment->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(segment->getEndTime(), 2.f);

    skeleton->runAction(segment);
    EXPECT_EQ(skeleton->played, std::vector<std::string> { "idle:0.5-2.0" });
    skeleton->time = 1.9f;
    EXPECT_FALSE(segment->isDone());
    skeleton->time = 2.f;
    EXPECT_TRUE(segment->isDone());

    auto* missing = ostrel::SkeletonAnimateAction::create(skeleton, "fly", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_NEAR(missing->getDuration(), 0.f, 1e-6f);
    skeleton->played.clear();
    skeleton->runAction(missing);
    EXPECT_TRUE(skeleton->played.empty());
}

TEST_F(SkeletonAnimateAction, LoopingActionNeverEndsAndStopRestoresTheScale)
{
    TestSkeleton* skeleton = ready();
    auto* action = new ostrel::SkeletonAnimateAction();
    ASSERT_TRUE(action->initWithSkeleton(skeleton, "hit", 3.f, true, 0.f, -1.f));
    action->autorelease();
    EXPECT_NEAR(action->getDuration(), 1.f / 3.f, 1e-6f);
    skeleton->runAction(action);
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), 3.f);
    EXPECT_EQ(skeleton->played, std::vector<std::string> { "hit:loop" });
    skeleton->time = 50.f;
    EXPECT_FALSE(action->isDone());

    skeleton->updates.clear();
    action->stop(); // what the action manager does when an action ends
    skeleton->stopAllActions();
    EXPECT_FLOAT_EQ(skeleton->getTimeScale(), 1.f);
    ASSERT_EQ(skeleton->updates.size(), 1u);
    EXPECT_FLOAT_EQ(skeleton->updates[0], ostrel::SkeletonAnimateAction::kFinalStep);
}

} // namespace
