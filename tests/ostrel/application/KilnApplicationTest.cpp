// The framework's application object run the way the program runs it: `run` opens the
// GLFW window on the X server, launches, draws a few frames (driven through the
// application's counter and sleep) and terminates. The test stores desktop settings and
// fills the settings record as a game's delegate would; everything else is the
// application's own doing.
#include "ostrel/application/KilnApplication.h"
#include "ostrel/application/KilnApplicationSettings.h"
#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/audio/AudioManager.h"
#include "ostrel/audio/IAudioProvider.h"
#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/platform/GameWindow.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrValue.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/renderer/TextureCache.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using App = ostrel::KilnApplication;
using ostrel::AttrString;
using ostrel::DesktopSettingsKeys;
using ostrel::FrameworkAudioSettings;
using ostrel::IAudioProvider;
using ostrel::KilnApplicationSettings;
using ostrel::ScopedSignalConnection;
using ostrel::Services;

// Resets what launching changes process-wide: the settings record, the stored desktop
// settings, the device preset, the search paths, the loader library and the audio engine.
class KilnApplication : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::ensureDisplay());
        clearSettings();
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override
    {
        clearSettings();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
        kiln::experimental::AudioEngine::end();
        kiln::FileUtils::getInstance()->setReadHook(nullptr);
        App::resetServicesHooks();
        ostrel::unregisterDeviceResolution();
        ostrel::setGameWindow(nullptr);
    }
    static void clearSettings()
    {
        ostrel::kilnApplicationSettings() = KilnApplicationSettings();
        ostrel::frameworkAudioSettings() = FrameworkAudioSettings();
        for (const std::string* key : { &DesktopSettingsKeys::resolution(),
                 &DesktopSettingsKeys::resourceRootPath(), &DesktopSettingsKeys::windowResizable() })
            ostrel::getDesktopSettings()->remove(*key);
    }

    std::vector<std::string> searchPaths;
};

// Counts every lifecycle signal for the life of the object.
struct SignalCounts {
    SignalCounts()
    {
        connections.emplace_back(
            ostrel::applicationDidFinishLaunchingSignal.connect([this] { ++launched; }, 0));
        connections.emplace_back(
            ostrel::applicationDidEnterBackgroundSignal.connect([this] { ++background; }, 0));
        connections.emplace_back(
            ostrel::applicationWillEnterForegroundSignal.connect([this] { ++foreground; }, 0));
        connections.emplace_back(ostrel::applicationWillTerminateSignal.connect([this] { ++terminated; }, 0));
        connections.emplace_back(ostrel::applicationMemoryWarningSignal.connect([this] { ++memory; }, 0));
        connections.emplace_back(ostrel::applicationWindowResizedSignal.connect([this] { ++resized; }, 0));
    }
    int launched = 0;
    int background = 0;
    int foreground = 0;
    int terminated = 0;
    int memory = 0;
    int resized = 0;
    std::vector<ScopedSignalConnection> connections;
};

// What the application looked like right after launch and after a few frames.
struct Observed {
    bool launched = false;
    std::string viewName;
    kiln::Size frame;
    std::pair<int, int> windowPos;
    bool gameWindowSet = false;
    float animationInterval = 0.f;
    std::array<float, 4> clear {};
    std::vector<std::string> searchPaths;
    std::string providerName;
    bool servicesUp = false;
    float contentScale = 0.f;
    kiln::Size design;
    kiln::ResolutionPolicy policy = kiln::ResolutionPolicy::UNKNOWN;
    kiln::Rect safeArea;
    bool defaultTexture = false;
    bool deviceRegistered = false;
    int resizedAtLaunch = 0;
    int resizedAfterEvent = 0;
    std::string configValue;
    std::array<uint8_t, 3> pixel {};
    std::vector<int> states;
    bool effectLoader = false;
    std::string bundled;
};

// Runs the framework application for a few frames; `during` runs after the third frame.
class ProbeApp : public App {
public:
    explicit ProbeApp(SignalCounts& counts)
        : counts(counts)
    {
        auto ticks = std::make_shared<int64_t>(0);
        setCounter({ 1000, [ticks] { return *ticks += 17; } });
        setSleep([] {});
    }

    bool applicationDidFinishLaunching() override
    {
        observed.states.push_back(getState());
        if (!App::applicationDidFinishLaunching())
            return false;
        observed.states.push_back(getState());
        kiln::Director* director = kiln::Director::getInstance();
        auto* view = static_cast<kiln::GLViewImpl*>(director->getOpenGLView());
        observed.launched = true;
        observed.viewName = view->getViewName();
        observed.frame = view->getFrameSize();
        observed.gameWindowSet = ostrel::findGameWindow() == view->getWindow();
        observed.animationInterval = director->getAnimationInterval();
        observed.searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        if (IAudioProvider* provider = ostrel::getAudioProvider())
            observed.providerName = provider->name();
        observed.servicesUp = Services::isSetUp();
        observed.contentScale = director->getContentScaleFactor();
        observed.design = view->getDesignResolutionSize();
        observed.policy = view->getResolutionPolicy();
        observed.safeArea = director->getSafeAreaRectInPixels();
        observed.defaultTexture = kiln::TextureCache::getDefaultTextureName() != 0;
        const kiln::Size frame = view->getFrameSize();
        char device[64];
        std::snprintf(device, sizeof(device), "%dx%d (Current Device)", static_cast<int>(frame.width),
            static_cast<int>(frame.height));
        observed.deviceRegistered = ostrel::findDeviceProfile(device) != nullptr;
        observed.resizedAtLaunch = counts.resized;
        kiln::EventCustom resized(kiln::GLViewImpl::EVENT_WINDOW_RESIZED);
        director->getEventDispatcher()->dispatchEvent(&resized);
        observed.resizedAfterEvent = counts.resized;
        observed.configValue = kiln::Configuration::getInstance()->getValue("brimvale.test.key").asString();
        observed.bundled = kiln::FileUtils::getInstance()->getStringFromFile("launch/bundled.txt");
        observed.effectLoader
            = kiln::kilnbuilder::NodeLoaderLibrary::getInstance()->getNodeLoader("EffekseerEmitter")
            != nullptr;
        director->runWithScene(kiln::Scene::create());
        director->getEventDispatcher()->addCustomEventListener(
            kiln::Director::EVENT_AFTER_DRAW, [this](kiln::EventCustom*) { afterDraw(); });
        return true;
    }

    SignalCounts& counts;
    Observed observed;
    std::function<void(ProbeApp&)> during;

private:
    void afterDraw()
    {
        auto* view = static_cast<kiln::GLViewImpl*>(kiln::Director::getInstance()->getOpenGLView());
        if (++frames == 3) {
            glfwGetWindowPos(view->getWindow(), &observed.windowPos.first, &observed.windowPos.second);
            glReadBuffer(GL_BACK);
            uint8_t rgba[4] = { 0, 0, 0, 0 };
            glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            observed.pixel = { rgba[0], rgba[1], rgba[2] };
            if (during)
                during(*this);
            glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
        }
    }
    int frames = 0;
};

TEST_F(KilnApplication, LaunchSequence)
{
    brimvale::test::TempDir dir;
    const std::string root = dir.file("res/");
    std::filesystem::create_directories(root);
    ostrel::setResourceRootPath(root);
    ostrel::getDesktopSettings()->save(DesktopSettingsKeys::resolution(), AttrString("iphone"));
    const std::string config = dir.file("settings.plist");
    brimvale::test::writeFile(config,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
        "<key>data</key><dict><key>brimvale.test.key</key><string>loaded</string></dict>"
        "</dict></plist>\n");
    ostrel::kilnApplicationSettings().configFile = config;
    // A downloaded bundle: its entries read like files once the bridge is installed.
    const std::string bundle = dir.file("launch.zip");
    ASSERT_TRUE(brimvale::test::writeZip(bundle, { { "launch/bundled.txt", "inside" } }));
    ASSERT_EQ(ostrel::BundleRegistry::instance()->mount(bundle), ostrel::BundleRegistry::Mounted);

    SignalCounts counts;
    int servicesStarted = 0;
    int servicesStopped = 0;
    App::servicesHooks().start = [&] {
        ++servicesStarted;
        Services::initialize();
    };
    App::servicesHooks().shutdown = [&] {
        ++servicesStopped;
        Services::getInstance().shutdown();
    };
    Observed seen;
    int finalState = -1;
    {
        ProbeApp app(counts);
        app.during = [](ProbeApp& self) {
            self.applicationDidEnterBackground();
            self.observed.states.push_back(self.getState());
            self.applicationWillEnterForeground();
            self.observed.states.push_back(self.getState());
        };
        ASSERT_EQ(app.run(), 0);
        seen = app.observed;
        finalState = app.getState();
        // Once terminating, further lifecycle callbacks do nothing.
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        EXPECT_EQ(app.getState(), App::Terminating);
    }
    ASSERT_TRUE(seen.launched);
    // 1. the engine configuration file; 2. the animation interval.
    EXPECT_EQ(seen.configValue, "loaded");
    EXPECT_FLOAT_EQ(seen.animationInterval, 1.0f / 60.0f);
    // 3. the window from the stored profile, registered as the game window.
    EXPECT_EQ(seen.viewName, "Kiln Game");
    EXPECT_EQ(seen.frame.width, 960);
    EXPECT_EQ(seen.frame.height, 640);
    EXPECT_TRUE(seen.gameWindowSet);
    // 4. the resizable setting is stored as false when absent.
    EXPECT_TRUE(ostrel::hasWindowResizableSetting());
    EXPECT_FALSE(ostrel::isWindowResizable());
    // 5. placed at ((1280 - 960) / 2, (720 - 640) / 3) on the 1280 x 720 screen.
    EXPECT_EQ(seen.windowPos, std::make_pair(160, 26));
    // 6. the intro colour clears the frame.
    EXPECT_EQ(seen.pixel, (std::array<uint8_t, 3> { 27, 26, 46 }));
    // 7. the stored resource root is the search path.
    ASSERT_FALSE(seen.searchPaths.empty());
    EXPECT_EQ(seen.searchPaths.front(), root);
    // 8. the audio engine provider, with the services started once.
    EXPECT_EQ(seen.providerName, "kiln AudioEngine");
    EXPECT_TRUE(seen.servicesUp);
    EXPECT_EQ(servicesStarted, 1);
    // 9. a 640-pixel-high frame takes the 960 x 640 reference: scale 2.
    EXPECT_FLOAT_EQ(seen.contentScale, 2.0f);
    // 10. 480 x 320 in 960 x 640: equal ratios give fixed height.
    EXPECT_EQ(seen.design.width, 480);
    EXPECT_EQ(seen.design.height, 320);
    EXPECT_EQ(seen.policy, kiln::ResolutionPolicy::FIXED_HEIGHT);
    // 11. the stored profile's safe area.
    EXPECT_EQ(seen.safeArea.size.width, 960);
    EXPECT_EQ(seen.safeArea.size.height, 640);
    ostrel::BundleRegistry::instance()->unmount(bundle);
    EXPECT_EQ(seen.bundled, "inside");
    // The fallback texture, the device preset and the effect emitter's loader.
    EXPECT_TRUE(seen.defaultTexture);
    EXPECT_TRUE(seen.deviceRegistered);
    EXPECT_TRUE(seen.effectLoader);
    // 12. resized once at launch, and again for each "glview_window_resized".
    EXPECT_EQ(seen.resizedAtLaunch, 1);
    EXPECT_EQ(seen.resizedAfterEvent, 2);
    // Lifecycle: 0 -> 1 -> 3 -> 2 -> 4, each with its signal.
    EXPECT_EQ(seen.states, (std::vector<int> { 0, 1, 3, 2 }));
    EXPECT_EQ(finalState, App::Terminating);
    EXPECT_EQ(counts.launched, 1);
    EXPECT_EQ(counts.background, 1);
    EXPECT_EQ(counts.foreground, 1);
    EXPECT_EQ(counts.terminated, 1);
    EXPECT_EQ(servicesStopped, 1);
    EXPECT_FALSE(Services::isSetUp());
}

TEST_F(KilnApplication, BadStartUpInputSkipsOnlyItsOwnStep)
{
    brimvale::test::TempDir dir;
    // A malformed configuration file and a resource root that does not exist.
    const std::string config = dir.file("settings.plist");
    brimvale::test::writeFile(config, "<plist><dict><key>metadata</key><dict>");
    ostrel::kilnApplicationSettings().configFile = config;
    ostrel::setResourceRootPath(dir.file("missing"));
    ostrel::getDesktopSettings()->save(DesktopSettingsKeys::resolution(), AttrString("no such profile"));
    // Services stay down: the hooks do nothing, the framework keeps its own audio manager.
    App::servicesHooks() = {};
    const std::vector<std::string> before = kiln::FileUtils::getInstance()->getSearchPaths();

    SignalCounts counts;
    ProbeApp app(counts);
    ASSERT_EQ(app.run(), 0);
    ASSERT_TRUE(app.observed.launched);
    EXPECT_EQ(app.observed.configValue, "");
    EXPECT_EQ(app.observed.searchPaths, before);
    EXPECT_FALSE(app.observed.servicesUp);
    EXPECT_EQ(app.observed.providerName, "kiln AudioEngine");
    // The build's default profile.
    EXPECT_EQ(app.observed.frame.width, 960);
    EXPECT_EQ(app.getState(), App::Terminating);
}

TEST_F(KilnApplication, ResizableWindowKeepsItsSafeAreaOnTheFrame)
{
    ostrel::setWindowResizable(true);
    ostrel::KilnApplication::servicesHooks() = {};
    SignalCounts counts;
    ProbeApp app(counts);
    kiln::Rect afterResize;
    app.during = [&](ProbeApp&) {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        view->setFrameSize(800, 600);
        kiln::EventCustom resized(kiln::GLViewImpl::EVENT_WINDOW_RESIZED);
        kiln::Director::getInstance()->getEventDispatcher()->dispatchEvent(&resized);
        afterResize = kiln::Director::getInstance()->getSafeAreaRectInPixels();
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(app.observed.policy, kiln::ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(app.observed.safeArea.size.width, 960);
    EXPECT_EQ(afterResize.size.width, 800);
    EXPECT_EQ(afterResize.size.height, 600);
}

// A window stand-in with a chosen frame, for the policy rules.
class FrameView : public kiln::GLView {
public:
    explicit FrameView(float width, float height) { setFrameSize(width, height); }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { }
};

TEST_F(KilnApplication, ResolutionPolicyAndContentScaleFollowTheFrame)
{
    struct Row {
        float frameWidth;
        float frameHeight;
        bool resizable;
        bool maximized;
        kiln::ResolutionPolicy policy;
        float scale;
    };
    using P = kiln::ResolutionPolicy;
    const Row rows[] = {
        { 1280, 720, false, false, P::FIXED_HEIGHT, 2.0f },
        { 1024, 768, false, false, P::FIXED_WIDTH, 2.0f },
        { 480, 320, false, false, P::FIXED_HEIGHT, 1.0f },
        { 1024, 768, true, false, P::SHOW_ALL, 2.0f },
        { 1024, 768, true, true, P::FIXED_WIDTH, 2.0f },
    };
    for (const Row& row : rows) {
        auto* view = new FrameView(row.frameWidth, row.frameHeight);
        kiln::Director::getInstance()->setOpenGLView(view);
        view->release();
        ostrel::kilnApplicationSettings().resizableWindow = row.resizable;
        ostrel::kilnApplicationSettings().startMaximized = row.maximized;
        App app;
        EXPECT_EQ(app.getResolutionPolicy(kiln::Size(480, 320)), row.policy)
            << row.frameWidth << "x" << row.frameHeight;
        float scale = 1.0f;
        app.computeContentScaleFactor(scale);
        EXPECT_FLOAT_EQ(scale, row.scale) << row.frameWidth << "x" << row.frameHeight;
        kiln::Director::destroyInstance();
    }
}

} // namespace
