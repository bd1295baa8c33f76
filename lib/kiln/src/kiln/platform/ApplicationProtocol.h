#pragma once

#include <string>

namespace kiln {

// The contract between the engine's application loop and the game: the five lifecycle
// callbacks are the delegate's; the rest is the platform application's.
class ApplicationProtocol {
public:
    enum class Platform {
        OS_DESKTOP = 0,
    };

    // Destroying the application object destroys the autorelease pools.
    virtual ~ApplicationProtocol();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationWillTerminate() = 0;
    virtual void applicationDidReceiveMemoryWarning() = 0;

    virtual void setAnimationInterval(float interval) = 0;
    // Called before launching; the delegate sets the GL context attributes here.
    virtual void initGLContextAttrs() { }
    // 0 for English and every unlisted language; see Application.
    virtual int getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

} // namespace kiln
