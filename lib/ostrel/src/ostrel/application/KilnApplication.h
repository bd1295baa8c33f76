#pragma once

#include "ostrel/platform/DeviceProfile.h"
#include "ostrel/signal/SignalConnection.h"

#include "kiln/math/Size.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/GLView.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {
class EventListenerCustom;
}

namespace ostrel {

class AudioManager;
class IAudioProvider;

// The framework's audio manager: the services record's once it is set up, otherwise one
// the framework keeps for itself. Main thread only.
AudioManager* getAudioManager();
// Its installed provider; null before one is installed.
IAudioProvider* getAudioProvider();

// The framework's application object. Launching opens the desktop window and its GL
// view, configures the director, the file search paths, the design resolution and the
// content scale, starts the framework's services, installs the audio provider and the
// engine bridge, and registers the framework's layout node loaders; the lifecycle
// callbacks become the process-wide signals of GlobalSignals.h. The game's delegate
// derives from it, fills kilnApplicationSettings() before `run` and calls these
// operations from its own overrides.
//
// One instance per process; main thread only (the engine's run loop and the window's
// callbacks). State: 0 constructed, 1 launched, 2 foreground, 3 background, 4
// terminating; once terminating, background and foreground are ignored.
class KilnApplication : public kiln::Application {
public:
    enum State : int32_t { Constructed = 0, Launched = 1, Foreground = 2, Background = 3, Terminating = 4 };

    // How the framework's services are started at launch and shut down at termination.
    // By default they set up the services record (ostrel::Services) with the
    // configuration stored through Services::configure and let the director drive its
    // scheduler every frame (scheduleServicesUpdate), and at the end stop that and shut
    // the record down; replaceable, and empty functions do nothing.
    struct ServicesHooks {
        std::function<void()> start;
        std::function<void()> shutdown;
    };
    static ServicesHooks& servicesHooks();
    // Puts the default hooks back.
    static void resetServicesHooks();

    KilnApplication();
    ~KilnApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    void applicationDidReceiveMemoryWarning() override;

    // Fixed width when the design size is wider (width / height) than the frame, else
    // fixed height, for a window that is not resizable or that starts maximised; the
    // windowed policy (show-all) for a resizable window.
    virtual kiln::ResolutionPolicy getResolutionPolicy(const kiln::Size& designSize);
    // The reference size is 960 x 640 for a frame taller than 320 pixels, else 480 x
    // 320; the factor is the smaller of reference height / design height and reference
    // width / design width. `scale` is left alone without a GL view.
    virtual void computeContentScaleFactor(float& scale);
    // Directories appended to the search paths after the content scale is known; none
    // here.
    virtual void getResourceDirectories(float contentScale, std::vector<std::string>& directories);
    // Opens the window unless the director already has a GL view; false when it cannot
    // be created.
    virtual bool createWindow();
    // Emits applicationWindowResizedSignal.
    virtual void applicationWindowResized();

    int32_t getState() const { return _state; }
    kiln::ResolutionPolicy getWindowedResolutionPolicy() const { return _windowedResolutionPolicy; }
    // The device profile the window was opened with (copied at launch).
    const DeviceProfile& getLaunchProfile() const { return _profile; }

    // The framework's intro colour, the director's clear colour after launch.
    static constexpr uint8_t kIntroColor[4] = { 27, 26, 46, 255 };

private:
    // The desktop has no COM apartment to enter: the guard only marks where the main
    // thread's apartment lives for the application's lifetime.
    struct ComApartmentGuard { };

    void engineSetup();
    void setSearchPaths();
    void startServicesAndAudio();
    void applySafeArea(bool resizable);

    ScopedSignalConnection _windowResizedConnection;
    kiln::ResolutionPolicy _windowedResolutionPolicy = kiln::ResolutionPolicy::SHOW_ALL;
    ComApartmentGuard _comApartment;
    int32_t _state = Constructed;
    DeviceProfile _profile;
    kiln::EventListenerCustom* _resizeListener = nullptr;
};

} // namespace ostrel
