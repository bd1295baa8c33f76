// The director's frame: delta times, pausing, the pool drain, update order, the
// cross-thread queue, end() and the engine defaults.
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Console.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/Application.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

using namespace std::chrono_literals;

class DirectorTest : public test::EngineTest {
protected:
    test::ManualClock clock;
};

TEST_F(DirectorTest, DeltaTimeIsZeroAfterStartAndNeverNegative)
{
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    clock.advance(16667us);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.016667f);

    clock.advance(-5000us);
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    clock.advance(10ms);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.01f);
    EXPECT_EQ(director->getTotalFrames(), 4u);
}

TEST_F(DirectorTest, PauseStopsTheClockButKeepsDrawing)
{
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { }
        void applicationWillEnterForeground() override { }
        void applicationWillTerminate() override { }
        void applicationDidReceiveMemoryWarning() override { }
    } app;
    app.setCounter({ 10000000, [] { return int64_t { 0 }; } });

    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int updates = 0;
    node->schedule([&](float) { ++updates; }, 0, "tick");
    director->mainLoop(); // enters the scene
    director->mainLoop(); // the timer's first update starts its clock
    clock.advance(10ms);
    director->mainLoop();
    EXPECT_EQ(updates, 1);

    director->pause();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 2500000);
    const unsigned int framesBefore = director->getTotalFrames();
    clock.advance(250ms);
    director->mainLoop();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);

    director->resume();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 166666);
    clock.advance(1s);
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f) << "first frame after resume";
    EXPECT_EQ(updates, 2);
}

TEST_F(DirectorTest, UnretainedObjectsDieAtTheEndOfTheFrame)
{
    struct Counted : Ref {
        bool* alive;
        explicit Counted(bool* a)
            : alive(a)
        {
            *alive = true;
        }
        ~Counted() override { *alive = false; }
    };
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    bool alive = false;
    (new Counted(&alive))->autorelease();
    bool aliveDuringFrame = false;
    int probe = 0;
    director->getScheduler()->schedulePerFrame([&](float) { aliveDuringFrame = alive; }, &probe, 0, false);
    director->mainLoop();
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_FALSE(alive);
    director->getScheduler()->unscheduleUpdate(&probe);
}

TEST_F(DirectorTest, ActionsAdvanceBeforeEveryOtherUpdate)
{
    struct Recorder : ActionInterval {
        std::vector<std::string>* order;
        void update(float) override { order->push_back("action"); }
    };
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(); // enters the scene
    std::vector<std::string> order;
    int early = 0;
    director->getScheduler()->schedulePerFrame(
        [&](float) { order.push_back("update"); }, &early, Scheduler::PRIORITY_NON_SYSTEM_MIN, false);
    auto* recorder = new Recorder();
    recorder->order = &order;
    recorder->initWithDuration(1.0f);
    scene->runAction(recorder);
    recorder->release();
    clock.advance(10ms);
    director->mainLoop();
    EXPECT_EQ(order, (std::vector<std::string> { "action", "update" }));
    director->getScheduler()->unscheduleUpdate(&early);
}

TEST_F(DirectorTest, QueuedFunctionsRunAtTheNextUnpausedFrame)
{
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            director->getScheduler()->performFunctionInKilnThread([&, w] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                ran.push_back(w);
            });
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    director->pause();
    director->mainLoop();
    EXPECT_TRUE(ran.empty()) << "paused frames do not tick the scheduler";
    director->resume();
    director->mainLoop();
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_TRUE(allOnMain);
}

TEST_F(DirectorTest, EndTakesEffectAtTheNextLoop)
{
    Director* director = Director::getInstance();
    auto* view = test::FakeGLView::create(100);
    view->retain();
    director->setOpenGLView(view);
    director->runWithScene(Scene::create());
    int probe = 0;
    bool ended = false;
    director->getScheduler()->schedulePerFrame(
        [&](float) {
            if (!ended) {
                ended = true;
                director->end();
            }
        },
        &probe, 0, false);
    bool poolObjectAlive = false;
    struct Flag : Ref {
        bool* f;
        explicit Flag(bool* x)
            : f(x)
        {
            *f = true;
        }
        ~Flag() override { *f = false; }
    };
    (new Flag(&poolObjectAlive))->autorelease();
    director->mainLoop();
    EXPECT_EQ(view->swaps, 1) << "the rest of the frame still runs";
    EXPECT_FALSE(poolObjectAlive) << "and the pool is drained";
    EXPECT_NE(Director::getInstanceIfExists(), nullptr);
    director->mainLoop();
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
    EXPECT_EQ(view->ends, 1);
    view->release();
}

TEST_F(DirectorTest, DefaultsComeFromTheConfiguration)
{
    Director* director = Director::getInstance();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_EQ(Configuration::getInstance()->getString("kiln.version", ""), "kiln-3.14");

    Configuration::getInstance()->setValue("kiln.fps", "30");
    Configuration::getInstance()->setValue("kiln.gl.projection", "2d");
    Configuration::getInstance()->setValue("kiln.display_fps", "true");
    director->setDefaultValues();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    Configuration::getInstance()->setValue("kiln.texture.pixel_format_for_png", "rgba4444");
    Configuration::getInstance()->setValue("kiln.gl.projection", "sideways");
    director->setDefaultValues();
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D) << "unknown text leaves it";
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    Configuration::getInstance()->setValue("kiln.texture.pixel_format_for_png", "rgba8888");
    director->setDefaultValues();
}

TEST_F(DirectorTest, LogReachesTheConsoleOnlyWhenForwarding)
{
    Console* console = Director::getInstance()->getConsole();
    testing::internal::CaptureStdout();
    log("kiln: not forwarded");
    console->setSendDebugStrings(true);
    log("kiln: forwarded %d", 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(console->takeDebugStrings(), std::vector<std::string> { "kiln: forwarded 1\n" });
}

} // namespace
} // namespace kiln
