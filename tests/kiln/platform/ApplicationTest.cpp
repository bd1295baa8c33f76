// The application loop: exit codes, frame pacing on the performance counter, the final
// purge, and the language and version queries.
#include "kiln/platform/Application.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kiln {
namespace {

constexpr int64_t kFrequency = 10000000; // 10 MHz counter
constexpr int64_t kSleepTicks = 10000; // one 1 ms sleep

// A delegate that shows a fake window and an empty scene; time moves only while it sleeps.
class TestApp : public Application {
public:
    explicit TestApp(bool launchResult, int framesBeforeClose)
        : _launchResult(launchResult)
        , _framesBeforeClose(framesBeforeClose)
    {
        setCounter({ kFrequency, [this] { return ticks; } });
        setSleep([this] {
            ++sleeps;
            ticks += kSleepTicks;
        });
    }

    bool applicationDidFinishLaunching() override
    {
        ++launches;
        if (!_launchResult) {
            return false;
        }
        view = test::FakeGLView::create(_framesBeforeClose);
        view->retain();
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        director->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { }
    void applicationWillEnterForeground() override { }
    void applicationWillTerminate() override
    {
        ++terminates;
        directorAliveAtTerminate = Director::getInstanceIfExists() != nullptr;
    }
    void applicationDidReceiveMemoryWarning() override { }

    int64_t ticks = 1000000;
    int sleeps = 0;
    int launches = 0;
    int terminates = 0;
    bool directorAliveAtTerminate = false;
    test::FakeGLView* view = nullptr;

private:
    bool _launchResult;
    int _framesBeforeClose;
};

class ApplicationTest : public test::EngineTest { };

TEST_F(ApplicationTest, FailedLaunchReturnsOneWithoutAFrame)
{
    TestApp app(false, 5);
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(app.terminates, 0);
    EXPECT_EQ(app.sleeps, 0);
}

TEST_F(ApplicationTest, LaunchWithoutAWindowReturnsOne)
{
    struct NoWindow : TestApp {
        NoWindow()
            : TestApp(true, 1)
        {
        }
        bool applicationDidFinishLaunching() override { return true; }
    } app;
    EXPECT_EQ(app.run(), 1);
}

TEST_F(ApplicationTest, RunsUntilTheWindowClosesThenPurgesTheDirector)
{
    std::vector<int64_t> frameTimes;
    TestApp app(true, 5);
    EXPECT_EQ(app.run(), 0);
    ASSERT_NE(app.view, nullptr);
    EXPECT_EQ(app.view->swaps, 5);
    EXPECT_EQ(app.view->polls, 10) << "twice per drawn frame";
    EXPECT_EQ(app.terminates, 1);
    EXPECT_TRUE(app.directorAliveAtTerminate);
    EXPECT_EQ(app.view->ends, 1) << "the extra mainLoop ends the view";
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr) << "and destroys the director";
    EXPECT_EQ(app.view->getReferenceCount(), 1);
    app.view->release();
}

TEST_F(ApplicationTest, FramesRunOnlyAfterMoreThanOneIntervalOnIntervalMarks)
{
    // Record the counter at every swap through a view that checks the pacing rule.
    struct PacedView : test::FakeGLView {
        TestApp* app = nullptr;
        std::vector<int64_t> frames;
        void swapBuffers() override
        {
            FakeGLView::swapBuffers();
            frames.push_back(app->ticks);
        }
    };
    struct PacedApp : TestApp {
        PacedApp()
            : TestApp(true, 4)
        {
        }
        bool applicationDidFinishLaunching() override
        {
            auto* paced = new PacedView();
            paced->app = this;
            paced->framesBeforeClose = 4;
            paced->autorelease();
            view = paced;
            view->retain();
            Director::getInstance()->setOpenGLView(view);
            Director::getInstance()->runWithScene(Scene::create());
            return true;
        }
    } app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 166666);

    const auto& frames = static_cast<PacedView*>(app.view)->frames;
    ASSERT_EQ(frames.size(), 4u);
    int64_t mark = 1000000;
    for (int64_t now : frames) {
        EXPECT_GT(now - mark, 166666);
        EXPECT_LE(now - kSleepTicks - mark, 166666) << "the frame runs at the first chance";
        mark = now - now % 166666;
    }
    EXPECT_GT(app.sleeps, 60);
    app.view->release();
}

TEST_F(ApplicationTest, IntervalTicksAreTruncatedSinglePrecision)
{
    TestApp app(true, 1);
    app.setAnimationInterval(1.0f / 60.0f);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 166666);
    app.setAnimationInterval(0.25f);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 2500000);
    app.setAnimationInterval(-1.0f);
    EXPECT_EQ(app.getAnimationIntervalTicks(), 0);
}

TEST_F(ApplicationTest, LanguageFromLocale)
{
    struct Case {
        const char* locale;
        int number;
        const char* code;
    };
    for (const Case& c :
        { Case { "fr_FR.UTF-8", 3, "fr" }, Case { "en_US.UTF-8", 0, "en" }, Case { "de", 5, "de" },
            Case { "pt_BR", 12, "pt" }, Case { "nb_NO.UTF-8", 14, "nb" }, Case { "C", 0, "en" },
            Case { "", 0, "en" }, Case { "sv_SE", 0, "sv" }, Case { "zh_CN.GB2312", 1, "zh" } }) {
        EXPECT_EQ(Application::languageFromLocale(c.locale), c.number) << c.locale;
        EXPECT_EQ(Application::languageCodeFromLocale(c.locale), c.code) << c.locale;
    }

    TestApp app(true, 1);
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), 4);
    const char* code = app.getCurrentLanguageCode();
    EXPECT_STREQ(code, "it");
    EXPECT_EQ(app.getCurrentLanguageCode(), code) << "the same buffer every time";
    unsetenv("LC_ALL");
    EXPECT_EQ(app.getTargetPlatform(), ApplicationProtocol::Platform::OS_DESKTOP);
}

TEST_F(ApplicationTest, OpenUrlRefusesOptionLikeText)
{
    TestApp app(true, 1);
    EXPECT_FALSE(app.openURL(""));
    EXPECT_FALSE(app.openURL("--help"));
}

} // namespace
} // namespace kiln
