#pragma once

#include "kiln/platform/ApplicationProtocol.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace kiln {

// The platform application: owns the program's frame loop. `run` calls the delegate's
// launch, then runs one director frame each time strictly more than one animation interval
// has passed on the performance counter (sleeping 1 ms otherwise) until the window closes.
// One instance per process; main thread only.
class Application : public ApplicationProtocol {
public:
    // The performance counter: its frequency in ticks per second and its reading.
    struct Counter {
        int64_t frequency = 1000000000;
        std::function<int64_t()> read;
    };

    Application();
    ~Application() override;

    static Application* getInstance();

    // The program's loop; returns the process exit code (1 when launching fails).
    int run();

    void setAnimationInterval(float interval) override;
    int64_t getAnimationIntervalTicks() const { return _animationInterval; }

    int getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override { return Platform::OS_DESKTOP; }
    // The build's version as "%d.%d.%d.%d"; empty when the build has none.
    std::string getVersion() override;
    // Opens the URL with the desktop's handler (xdg-open, no shell).
    bool openURL(const std::string& url) override;

    // Replace the counter and the 1 ms sleep (tests drive time by hand).
    void setCounter(Counter counter) { _counter = std::move(counter); }
    void setSleep(std::function<void()> sleep) { _sleep = std::move(sleep); }

    // Language number and two-letter code of a locale name such as "fr_FR.UTF-8".
    static int languageFromLocale(const std::string& locale);
    static std::string languageCodeFromLocale(const std::string& locale);

private:
    int64_t readCounter() const;

    int64_t _animationInterval = 0;
    Counter _counter;
    std::function<void()> _sleep;
};

} // namespace kiln
