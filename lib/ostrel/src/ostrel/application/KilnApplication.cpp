#include "ostrel/application/KilnApplication.h"

#include "kiln/renderer/GLProgramCache.h"

#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/application/FrameworkNodeLoaders.h"
#include "ostrel/application/KilnApplicationSettings.h"
#include "ostrel/application/KilnBridge.h"
#include "ostrel/audio/AudioEngineAudioProvider.h"
#include "ostrel/audio/AudioManager.h"
#include "ostrel/audio/SimpleAudioEngineAudioProvider.h"
#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/platform/GameWindow.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/Log.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ostrel {

namespace {

// The services record set up with the stored configuration, its framework scheduler
// then driven by the director every frame.
void startServices()
{
    if (!Services::isSetUp() && Services::initialize())
        scheduleServicesUpdate();
}

void shutdownServices()
{
    if (!Services::isSetUp())
        return;
    unscheduleServicesUpdate();
    Services::getInstance().shutdown();
}

} // namespace

AudioManager* getAudioManager()
{
    if (Services::isSetUp()) {
        if (const std::shared_ptr<AudioManager>& manager = Services::getInstance().audioManager)
            return manager.get();
    }
    // Without the services record (hooks replaced, tools) the framework keeps its own.
    static AudioManager standalone;
    return &standalone;
}

IAudioProvider* getAudioProvider()
{
    return getAudioManager()->getProvider();
}

KilnApplication::ServicesHooks& KilnApplication::servicesHooks()
{
    static ServicesHooks hooks { startServices, shutdownServices };
    return hooks;
}

void KilnApplication::resetServicesHooks()
{
    servicesHooks() = ServicesHooks { startServices, shutdownServices };
}

KilnApplication::KilnApplication() = default;

KilnApplication::~KilnApplication()
{
    if (_resizeListener) {
        if (kiln::Director* director = kiln::Director::getInstanceIfExists())
            director->getEventDispatcher()->removeEventListener(_resizeListener);
        _resizeListener->release();
        _resizeListener = nullptr;
    }
}

bool KilnApplication::applicationDidFinishLaunching()
{
    KilnApplicationSettings& settings = kilnApplicationSettings();
    engineSetup();
    if (!createWindow())
        return false;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::GLView* view = director->getOpenGLView();
    setSearchPaths();
    startServicesAndAudio();

    if (settings.startMaximized) {
        if (auto* desktop = dynamic_cast<kiln::GLViewImpl*>(view); desktop && desktop->getWindow()) {
            glfwMaximizeWindow(desktop->getWindow());
            int width = 0;
            int height = 0;
            glfwGetWindowSize(desktop->getWindow(), &width, &height);
            const float zoom = desktop->getFrameZoomFactor() > 0.f ? desktop->getFrameZoomFactor() : 1.f;
            if (width > 0 && height > 0)
                desktop->setFrameSize(static_cast<float>(width) / zoom, static_cast<float>(height) / zoom);
        }
    }

    float scale = 1.0f;
    computeContentScaleFactor(scale);
    director->setContentScaleFactor(scale);

    std::vector<std::string> directories;
    getResourceDirectories(director->getContentScaleFactor(), directories);
    for (const std::string& directory : directories)
        kiln::FileUtils::getInstance()->addSearchPath(directory);

    director->getTextureCache()->addDefaultTexture();
    kiln::SpriteFrameCache::getInstance()->loadDefaultSpriteFrame();

    const kiln::Size frame = view->getFrameSize();
    registerDeviceResolution(static_cast<int>(frame.width), static_cast<int>(frame.height));

    const bool resizable = settings.resizableWindow;
    _windowResizedConnection = applicationWindowResizedSignal.connect(
        [this, resizable] {
            if (resizable)
                applySafeArea(true);
        },
        0);
    applySafeArea(resizable);

    const kiln::Size design(settings.designWidth, settings.designHeight);
    view->setDesignResolutionSize(design.width, design.height, getResolutionPolicy(design));

    // The engine bridge (read hook, effects) once the visible size is known, then the
    // framework's shader programs and layout node loaders.
    BridgeHelperKiln::init();
    kiln::registerFrameworkPrograms();
    registerFrameworkNodeLoaders();

    if (!_resizeListener) {
        _resizeListener
            = director->getEventDispatcher()->addCustomEventListener(kiln::GLViewImpl::EVENT_WINDOW_RESIZED,
                [this](kiln::EventCustom*) { applicationWindowResized(); });
        _resizeListener->retain();
    }
    applicationWindowResized();

    applicationDidFinishLaunchingSignal.emit();
    _state = Launched;
    return true;
}

void KilnApplication::engineSetup()
{
    const KilnApplicationSettings& settings = kilnApplicationSettings();
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!settings.configFile.empty() && files->isFileExist(settings.configFile)) {
        kiln::Configuration::getInstance()->loadConfigFile(settings.configFile);
        kiln::Director::getInstance()->setDefaultValues();
    }
    const int fps = settings.framesPerSecond > 0 ? settings.framesPerSecond : 60;
    kiln::Director::getInstance()->setAnimationInterval(1.0f / static_cast<float>(fps));
    kiln::Image::setPVRImagesHavePremultipliedAlpha(settings.pvrImagesHavePremultipliedAlpha);
    kiln::Texture2D::setDefaultAlphaPixelFormat(kiln::Texture2D::PixelFormat::AUTO);
    kiln::GLProgram::setAlphaInRGB(settings.shaderAlphaInRGB);
    applyProxySetting();
}

bool KilnApplication::createWindow()
{
    KilnApplicationSettings& settings = kilnApplicationSettings();
    kiln::Director* director = kiln::Director::getInstance();
    _profile = getDefaultResolutionProfile();
    // A profile without a size opens the window at 1280 x 720.
    if (_profile.width <= 0 || _profile.height <= 0) {
        _profile.width = 1280;
        _profile.height = 720;
        _profile.safeX = _profile.safeY = 0;
        _profile.safeWidth = 1280;
        _profile.safeHeight = 720;
    }
    if (!(_profile.scale > 0.f))
        _profile.scale = 1.f;

    if (settings.startMaximized) {
        settings.resizableWindow = true;
    } else if (hasWindowResizableSetting()) {
        settings.resizableWindow = isWindowResizable();
    } else {
        settings.resizableWindow = false;
        setWindowResizable(false);
    }

    if (!director->getOpenGLView()) {
        const float width = static_cast<float>(_profile.width);
        const float height = static_cast<float>(_profile.height);
        kiln::GLViewImpl* view = kiln::GLViewImpl::createWithRect(
            settings.windowTitle, kiln::Rect(0, 0, width, height), _profile.scale, settings.resizableWindow);
        // Without a window there is nothing to run; the director never gets a null view.
        if (!view)
            return false;
        setGameWindow(view->getWindow());
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
                const int x
                    = static_cast<int>((static_cast<float>(mode->width) - _profile.scale * width) / 2.f);
                const int y
                    = static_cast<int>((static_cast<float>(mode->height) - _profile.scale * height) / 3.f);
                glfwSetWindowPos(view->getWindow(), x, y);
            }
        }
        director->setOpenGLView(view);
    }
    director->setClearColor(
        kiln::Color4F(kiln::Color4B(kIntroColor[0], kIntroColor[1], kIntroColor[2], kIntroColor[3])));
    return true;
}

void KilnApplication::setSearchPaths()
{
    const std::string root = getResourceRootPath();
    std::error_code error;
    if (root.empty() || !std::filesystem::is_directory(root, error)) {
        OSTREL_LOG_WARNING(
            "[KilnApplication] resource root '%s' not found; search paths unchanged", root.c_str());
        return;
    }
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    files->setDefaultResourceRootPath(root);
    files->setSearchPaths({ root });
}

void KilnApplication::startServicesAndAudio()
{
    if (servicesHooks().start)
        servicesHooks().start();

    std::unique_ptr<IAudioProvider> provider;
    if (frameworkAudioSettings().useSimpleAudioEngine)
        provider = std::make_unique<SimpleAudioEngineAudioProvider>();
    else
        provider = std::make_unique<AudioEngineAudioProvider>();
    AudioManager* manager = getAudioManager();
    manager->setProvider(std::move(provider));
    manager->getProvider()->resumeAll();
}

void KilnApplication::applySafeArea(bool resizable)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::GLView* view = director->getOpenGLView();
    if (!view)
        return;
    if (resizable) {
        const kiln::Size frame = view->getFrameSize();
        director->setSafeAreaRect(kiln::Rect(0, 0, frame.width, frame.height));
    } else {
        director->setSafeAreaRect(
            kiln::Rect(static_cast<float>(_profile.safeX), static_cast<float>(_profile.safeY),
                static_cast<float>(_profile.safeWidth), static_cast<float>(_profile.safeHeight)));
    }
}

kiln::ResolutionPolicy KilnApplication::getResolutionPolicy(const kiln::Size& designSize)
{
    const KilnApplicationSettings& settings = kilnApplicationSettings();
    if (settings.resizableWindow && !settings.startMaximized)
        return _windowedResolutionPolicy;
    kiln::Size frame;
    if (kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView())
        frame = view->getFrameSize();
    if (designSize.height <= 0.f || frame.height <= 0.f)
        return kiln::ResolutionPolicy::FIXED_HEIGHT;
    return designSize.width / designSize.height > frame.width / frame.height
        ? kiln::ResolutionPolicy::FIXED_WIDTH
        : kiln::ResolutionPolicy::FIXED_HEIGHT;
}

void KilnApplication::computeContentScaleFactor(float& scale)
{
    kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
    const KilnApplicationSettings& settings = kilnApplicationSettings();
    if (!view || settings.designWidth <= 0.f || settings.designHeight <= 0.f)
        return;
    const bool large = view->getFrameSize().height > 320.f;
    const float referenceWidth = large ? 960.f : 480.f;
    const float referenceHeight = large ? 640.f : 320.f;
    scale = std::min(referenceHeight / settings.designHeight, referenceWidth / settings.designWidth);
}

void KilnApplication::getResourceDirectories(float, std::vector<std::string>&) { }

void KilnApplication::applicationWindowResized()
{
    applicationWindowResizedSignal.emit();
}

void KilnApplication::applicationDidEnterBackground()
{
    if (_state == Terminating)
        return;
    kiln::Director::getInstance()->stopAnimation();
    if (IAudioProvider* provider = getAudioProvider())
        provider->pauseAll();
    applicationDidEnterBackgroundSignal.emit();
    _state = Background;
}

void KilnApplication::applicationWillEnterForeground()
{
    if (_state == Terminating)
        return;
    kiln::Director::getInstance()->startAnimation();
    if (IAudioProvider* provider = getAudioProvider())
        provider->resumeAll();
    applicationWillEnterForegroundSignal.emit();
    _state = Foreground;
}

void KilnApplication::applicationWillTerminate()
{
    applicationWillTerminateSignal.emit();
    // The effects go first: their holder is scheduled on the director and their
    // loaders keep the asset path formatter.
    BridgeHelperKiln::shutdown();
    if (servicesHooks().shutdown)
        servicesHooks().shutdown();
    _windowResizedConnection.disconnect();
    _state = Terminating;
}

void KilnApplication::applicationDidReceiveMemoryWarning()
{
    applicationMemoryWarningSignal.emit();
}

} // namespace ostrel
