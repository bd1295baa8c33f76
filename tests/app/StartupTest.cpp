// The client started the way the program starts it: the application delegate opens the
// window and hands the view to the director, the run loop draws frames on the X server.
// Nothing is set up by hand that the start-up does itself (GPU limits, capabilities,
// configuration, design resolution); the test only puts a scene on screen in design
// units and reads the frame back in pixels.
#include "../kiln/platform/TestImages.h"
#include "app/KLAppDelegate.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"
#include "ostrel/application/KilnApplicationSettings.h"
#include "ostrel/audio/IAudioProvider.h"
#include "ostrel/button/CVButton.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/platform/GameWindow.h"
#include "ostrel/richtext/CVRichText.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/view/ViewHelper.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// What launching leaves in the process, put back after each test.
void resetLaunchState()
{
    kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
    kiln::FileUtils::getInstance()->setReadHook(nullptr);
    ostrel::kilnApplicationSettings() = ostrel::KilnApplicationSettings();
    ostrel::unregisterDeviceResolution();
    ostrel::setGameWindow(nullptr);
}

const Rgb kRed { 255, 0, 0 };
const Rgb kGreen { 0, 255, 0 };

// A 16x16 picture: red left half, green right half.
std::string twoColourPng()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgb& c = x < 8 ? kRed : kGreen;
            pixels.insert(pixels.end(), { uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255 });
        }
    }
    return kiln_test::encodePng(16, 16, PNG_COLOR_TYPE_RGBA, pixels);
}

// The program's delegate; after its own launch it shows a scene with a sprite loaded
// from a PNG through the texture cache and a label, and after a few frames copies the
// back buffer (before the swap) and closes the window.
class StartupApp : public KLAppDelegate {
public:
    explicit StartupApp(std::string spritePath)
        : _spritePath(std::move(spritePath))
    {
    }

    bool applicationDidFinishLaunching() override
    {
        if (!KLAppDelegate::applicationDidFinishLaunching())
            return false;
        kiln::Director* director = kiln::Director::getInstance();
        kiln::Scene* scene = kiln::Scene::create();
        sprite = kiln::Sprite::create(_spritePath);
        if (sprite) {
            sprite->getTexture()->setAliasTexParameters();
            sprite->setScale(4.0f);
            sprite->setPosition(100, 100);
            scene->addChild(sprite);
        }
        label = kiln::Label::createWithTTF("HHH", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
        if (label) {
            label->setTextColor(kiln::Color4B::WHITE);
            label->setAnchorPoint(kiln::Vec2::ZERO);
            label->setPosition(250, 150);
            scene->addChild(label);
        }
        director->replaceScene(scene);
        director->getEventDispatcher()->addCustomEventListener(
            kiln::Director::EVENT_AFTER_DRAW, [this](kiln::EventCustom*) { afterDraw(); });
        return true;
    }

    bool spriteLoaded = false;
    kiln::Sprite* sprite = nullptr;
    kiln::Label* label = nullptr;
    int frames = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA rows, bottom-up
    // Bounding boxes in window pixels (origin bottom left).
    kiln::Rect labelBox;
    kiln::Rect spriteBox;
    int maxTextureSize = 0;

    Rgb at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return { pixels[i], pixels[i + 1], pixels[i + 2] };
    }

private:
    // Design units to framebuffer pixels through the view's scale and viewport.
    kiln::Rect toPixels(const kiln::Rect& box) const
    {
        auto* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Rect& port = view->getViewPortRect();
        return kiln::Rect(port.origin.x + box.origin.x * view->getScaleX(),
            port.origin.y + box.origin.y * view->getScaleY(), box.size.width * view->getScaleX(),
            box.size.height * view->getScaleY());
    }

    void afterDraw()
    {
        if (++frames != 5)
            return;
        auto* view = static_cast<kiln::GLViewImpl*>(kiln::Director::getInstance()->getOpenGLView());
        glfwGetFramebufferSize(view->getWindow(), &width, &height);
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (label)
            labelBox = toPixels(label->getBoundingBox());
        if (sprite)
            spriteBox = toPixels(sprite->getBoundingBox());
        maxTextureSize = kiln::Configuration::getInstance()->getMaxTextureSize();
        glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
    }

    std::string _spritePath;
};

TEST(Startup, TheProgramsOwnPathDrawsASpriteFromAPngAndALabel)
{
    ASSERT_TRUE(brimvale::test::ensureDisplay());
    brimvale::test::TempDir dir;
    const std::string spritePath = dir.file("halves.png");
    brimvale::test::writeFile(spritePath, twoColourPng());

    StartupApp app(spritePath);
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(app.frames >= 5, true) << "the run loop did not draw";
    EXPECT_GT(app.maxTextureSize, 0) << "the start-up did not read the GPU's limits";
    ASSERT_NE(app.sprite, nullptr) << "the PNG was refused";
    ASSERT_NE(app.label, nullptr);
    ASSERT_FALSE(app.pixels.empty());

    // The sprite: red on the left, green on the right, background around it.
    const kiln::Rect& box = app.spriteBox;
    ASSERT_GT(box.size.width, 16);
    const int left = static_cast<int>(box.origin.x + box.size.width * 0.25f);
    const int right = static_cast<int>(box.origin.x + box.size.width * 0.75f);
    const int middle = static_cast<int>(box.origin.y + box.size.height * 0.5f);
    const int low = static_cast<int>(box.origin.y + box.size.height * 0.1f);
    const int high = static_cast<int>(box.origin.y + box.size.height * 0.9f);
    EXPECT_EQ(app.at(left, middle), kRed);
    EXPECT_EQ(app.at(right, middle), kGreen);
    EXPECT_EQ(app.at(left, low), kRed);
    EXPECT_EQ(app.at(right, high), kGreen);
    const Rgb background = app.at(5, 5);
    EXPECT_EQ(background, (Rgb { 27, 26, 46 })) << "the intro colour clears the frame";
    EXPECT_EQ(app.at(static_cast<int>(box.origin.x) - 10, middle), background);
    EXPECT_EQ(app.at(static_cast<int>(box.getMaxX()) + 10, middle), background);

    // The label's ink lies inside its box and nowhere else on its row band.
    ASSERT_GT(app.labelBox.size.width, 0);
    int inkInside = 0;
    int inkOutside = 0;
    const int x0 = static_cast<int>(app.labelBox.origin.x);
    const int y0 = static_cast<int>(app.labelBox.origin.y);
    const int x1 = static_cast<int>(app.labelBox.getMaxX());
    const int y1 = static_cast<int>(app.labelBox.getMaxY());
    ASSERT_LT(x1 + 40, app.width);
    ASSERT_LT(y1 + 20, app.height);
    for (int y = y0 - 20; y < y1 + 20; ++y) {
        for (int x = x0 - 40; x < x1 + 40; ++x) {
            const Rgb c = app.at(x, y);
            const bool ink = c[0] > 200 && c[1] > 200 && c[2] > 200;
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            (inside ? inkInside : inkOutside) += ink ? 1 : 0;
        }
    }
    EXPECT_GT(inkInside, 200) << "the label drew no ink";
    EXPECT_EQ(inkOutside, 0);
    resetLaunchState();
}

// The delegate as the program runs it: the framework's launch with the game's settings,
// the services up while frames run and shut down with the window, the lifecycle
// relayed as signals.
class LifecycleApp : public KLAppDelegate {
public:
    LifecycleApp()
    {
        auto ticks = std::make_shared<int64_t>(0);
        setCounter({ 1000, [ticks] { return *ticks += 17; } });
        setSleep([] {});
    }

    bool applicationDidFinishLaunching() override
    {
        if (!KLAppDelegate::applicationDidFinishLaunching())
            return false;
        auto* view = static_cast<kiln::GLViewImpl*>(kiln::Director::getInstance()->getOpenGLView());
        title = view->getViewName();
        gameWindow = ostrel::findGameWindow() == view->getWindow();
        resizable = ostrel::kilnApplicationSettings().resizableWindow;
        servicesUp = ostrel::Services::isSetUp();
        if (std::shared_ptr<ostrel::Scheduler> scheduler = ostrel::Scheduler::global())
            scheduler->scheduleEveryFrame([this](float) { ++schedulerTicks; }, this, "startup-test");
        if (ostrel::IAudioProvider* provider = ostrel::getAudioProvider())
            providerName = provider->name();
        auto* library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();
        for (const char* name : { "KLClippingNode", "ClipingNode", "CVSafeArea", "KLDownloadedSprite",
                 "KLTouchableNode", "CVActivityIndicator", "EffekseerEmitter", "CVBackgroundSprite",
                 "KLBackgroundSprite", "KLPatternSprite", "KLCorvaneLoginUserSprite", "CVTiledSprite", "CVLabel",
                 "BVLabel", "CVButton", "CVRichText" })
            loadersRegistered += library->getNodeLoader(name) ? 1 : 0;
        loadFrameworkLayout();
        auto* programs = kiln::GLProgramCache::getInstance();
        for (const char* name : { "CVShaderDistanceField", "CVShaderDistanceFieldOutline", "CVShaderGrayScale",
                 "CVShaderGrayScaleETC1", "CVShaderMaskTransition" })
            frameworkPrograms += programs->getGLProgram(name) ? 1 : 0;
        kiln::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            kiln::Director::EVENT_AFTER_DRAW, [this, view](kiln::EventCustom*) {
                if (++frames != 3)
                    return;
                applicationDidEnterBackground();
                applicationDidEnterBackground(); // once until the next foreground
                stateInBackground = getState();
                applicationWillEnterForeground();
                applicationDidReceiveMemoryWarning();
                glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
            });
        return true;
    }

    // A layout of the framework's own node kinds, read with nothing registered but what
    // the launch registered.
    void loadFrameworkLayout()
    {
        using kiln::kilnbuilder::KlbiBuilder;
        auto node = [](const char* className, const char* name) {
            kiln::kilnbuilder::KlbiNode record;
            record.className = className;
            record.assignType = 2;
            record.memberName = name;
            return record;
        };
        kiln::kilnbuilder::KlbiDocument doc;
        doc.root = node("KLNode", "");
        doc.root.assignType = 0;
        doc.root.children = { node("CVLabel", "label"), node("CVRichText", "rich"), node("CVButton", "button") };
        std::vector<uint8_t> bytes;
        if (!KlbiBuilder::build(doc, bytes, nullptr))
            return;
        brimvale::test::writeFile(layoutDir.file("Framework.klbi"), std::string(bytes.begin(), bytes.end()));
        auto* files = kiln::FileUtils::getInstance();
        const std::vector<std::string> searchPaths = files->getSearchPaths();
        files->addSearchPath(layoutDir.path().string(), true);
        ostrel::ViewHelper helper;
        const bool loaded = helper.loadLayout(nullptr, "Framework", kiln::Size(320, 240)) != nullptr;
        files->setSearchPaths(searchPaths);
        frameworkNodesRead = loaded && dynamic_cast<ostrel::CVLabel*>(helper.getNodeByName("label")) != nullptr
            && dynamic_cast<ostrel::CVRichText*>(helper.getNodeByName("rich")) != nullptr
            && dynamic_cast<ostrel::CVButton*>(helper.getNodeByName("button")) != nullptr;
    }

    brimvale::test::TempDir layoutDir;
    bool frameworkNodesRead = false;
    std::string title;
    bool gameWindow = false;
    bool resizable = false;
    bool servicesUp = false;
    std::string providerName;
    int loadersRegistered = 0;
    int frameworkPrograms = 0;
    int frames = 0;
    int stateInBackground = 0;
    int schedulerTicks = 0;
};

TEST(Startup, DelegateLaunchesThroughTheFrameworkAndShutsItDown)
{
    ASSERT_TRUE(brimvale::test::ensureDisplay());
    int background = 0;
    int foreground = 0;
    int memory = 0;
    int terminated = 0;
    ostrel::ScopedSignalConnection connections[] = {
        ostrel::applicationDidEnterBackgroundSignal.connect([&] { ++background; }, 0),
        ostrel::applicationWillEnterForegroundSignal.connect([&] { ++foreground; }, 0),
        ostrel::applicationMemoryWarningSignal.connect([&] { ++memory; }, 0),
        ostrel::applicationWillTerminateSignal.connect([&] { ++terminated; }, 0),
    };
    {
        LifecycleApp app;
        ASSERT_EQ(app.run(), 0);
        EXPECT_GE(app.frames, 3);
        EXPECT_EQ(app.title, "Brimvale");
        EXPECT_TRUE(app.gameWindow);
        EXPECT_TRUE(app.resizable) << "starting maximised makes the window resizable";
        EXPECT_TRUE(app.servicesUp);
        EXPECT_GE(app.schedulerTicks, 2) << "the framework's scheduler runs with the frames";
        EXPECT_EQ(app.providerName, "kiln AudioEngine");
        EXPECT_EQ(app.loadersRegistered, 16);
        EXPECT_TRUE(app.frameworkNodesRead) << "a layout of framework labels, rich text and buttons reads";
        EXPECT_EQ(app.frameworkPrograms, 5) << "the framework's programs are added at start-up";
        EXPECT_EQ(app.stateInBackground, ostrel::KilnApplication::Background);
        EXPECT_FALSE(app.isInBackground());
        EXPECT_EQ(app.getMemoryWarningCount(), 1);
        EXPECT_EQ(app.getState(), ostrel::KilnApplication::Terminating);
    }
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(memory, 1);
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(ostrel::Services::isSetUp());
    resetLaunchState();
}

} // namespace
