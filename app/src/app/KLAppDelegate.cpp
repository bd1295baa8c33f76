#include "app/KLAppDelegate.h"

#include "ostrel/application/KilnApplicationSettings.h"

#include "kiln/2d/Scene.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/SimpleAudioEngine.h"
#include "kiln/base/Director.h"
#include "kiln/platform/GLView.h"

KLAppDelegate::KLAppDelegate()
{
    ostrel::KilnApplicationSettings& settings = ostrel::kilnApplicationSettings();
    settings.windowTitle = "Brimvale";
    settings.startMaximized = true;
}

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
    if (!KilnApplication::applicationDidFinishLaunching())
        return false;
    kiln::Director::getInstance()->runWithScene(kiln::Scene::create());
    return true;
}

void KLAppDelegate::applicationDidEnterBackground()
{
    if (inBackground)
        return;
    KilnApplication::applicationDidEnterBackground();
    inBackground = true;
}

void KLAppDelegate::applicationWillEnterForeground()
{
    KilnApplication::applicationWillEnterForeground();
    inBackground = false;
}

void KLAppDelegate::applicationWillTerminate()
{
    KilnApplication::applicationWillTerminate();
    // The audio engines keep worker and streaming threads and the OpenAL device until
    // they are ended.
    KilnAudio::SimpleAudioEngine::end();
    kiln::experimental::AudioEngine::end();
}

void KLAppDelegate::applicationDidReceiveMemoryWarning()
{
    ++memoryWarningCount;
    KilnApplication::applicationDidReceiveMemoryWarning();
    kiln::Director::getInstance()->purgeCachedData();
}
