#pragma once

#include "kiln/platform/Application.h"

// The game's application: asks for the window's GL context, opens the "Brimvale" window
// at the stored device profile's size and runs an empty scene. The game's own start-up
// (services, root controller) is not wired in yet. One instance per process; main
// thread only.
class KLAppDelegate : public kiln::Application {
public:
    KLAppDelegate();
    ~KLAppDelegate() override;

    void initGLContextAttrs() override;
    // False (exit code 1) when the window cannot be created.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    void applicationDidReceiveMemoryWarning() override;

private:
    bool inBackground = false;
    int memoryWarningCount = 0;
};
