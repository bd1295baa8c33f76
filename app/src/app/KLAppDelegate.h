#pragma once

#include "ostrel/application/KilnApplication.h"

// The game's application: asks for the window's GL context and fills the framework's
// application settings (title "Brimvale", start maximised); the framework's
// application object opens the window and runs the launch. The game's own start-up
// (its content-scale rule and resource directories, services, root controller, intro)
// is not wired in yet: the client shows an empty scene. One instance per process; main
// thread only.
class KLAppDelegate : public ostrel::KilnApplication {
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

    bool isInBackground() const { return inBackground; }
    int getMemoryWarningCount() const { return memoryWarningCount; }

private:
    bool inBackground = false;
    int memoryWarningCount = 0;
};
