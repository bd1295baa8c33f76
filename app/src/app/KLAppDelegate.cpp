#include "app/KLAppDelegate.h"

#include "kiln/2d/Scene.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/SimpleAudioEngine.h"
#include "kiln/base/Director.h"
#include "kiln/platform/GLViewImpl.h"
#include "ostrel/platform/DesktopSettings.h"

KLAppDelegate::KLAppDelegate() = default;

KLAppDelegate::~KLAppDelegate() = default;

void KLAppDelegate::initGLContextAttrs()
{
    kiln::GLContextAttrs attrs;
    attrs.redBits = 5;
    attrs.greenBits = 6;
    attrs.blueBits = 5;
    attrs.alphaBits = 0;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    kiln::GLView::setGLContextAttrs(attrs);
}

bool KLAppDelegate::applicationDidFinishLaunching()
{
    const ostrel::DeviceProfile& profile = ostrel::getDefaultResolutionProfile();
    const float width = profile.width > 0 ? static_cast<float>(profile.width) : 1280.f;
    const float height = profile.height > 0 ? static_cast<float>(profile.height) : 720.f;
    kiln::GLViewImpl* view = kiln::GLViewImpl::createWithRect(
        "Brimvale", kiln::Rect(0, 0, width, height), 1.0f, ostrel::isWindowResizable());
    // Without a window there is nothing to run; the director never gets a null view.
    if (!view)
        return false;
    kiln::Director* director = kiln::Director::getInstance();
    director->setOpenGLView(view);
    director->runWithScene(kiln::Scene::create());
    return true;
}

void KLAppDelegate::applicationDidEnterBackground()
{
    inBackground = true;
}

void KLAppDelegate::applicationWillEnterForeground()
{
    inBackground = false;
}

void KLAppDelegate::applicationWillTerminate()
{
    // The audio engines keep worker and streaming threads and the OpenAL device until
    // they are ended.
    KilnAudio::SimpleAudioEngine::end();
    kiln::experimental::AudioEngine::end();
}

void KLAppDelegate::applicationDidReceiveMemoryWarning()
{
    ++memoryWarningCount;
}
