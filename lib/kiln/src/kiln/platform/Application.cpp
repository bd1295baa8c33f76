#include "kiln/platform/Application.h"

#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/platform/GLView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kiln {

namespace {

Application* s_sharedApplication = nullptr;

struct LanguageEntry {
    const char* code;
    int number;
};

// Numbers of the languages the engine knows; every other language is 0.
constexpr LanguageEntry kLanguages[] = {
    { "zh", 1 },
    { "fr", 3 },
    { "it", 4 },
    { "de", 5 },
    { "es", 6 },
    { "nl", 7 },
    { "ru", 8 },
    { "ko", 9 },
    { "ja", 10 },
    { "hu", 11 },
    { "pt", 12 },
    { "ar", 13 },
    { "no", 14 },
    { "nb", 14 },
    { "nn", 14 },
    { "pl", 15 },
    { "tr", 16 },
    { "uk", 17 },
    { "ro", 18 },
    { "bg", 19 },
};

// The interface language's locale: LC_ALL, then LC_MESSAGES, then LANG.
std::string userLocale()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return "";
}

} // namespace

ApplicationProtocol::~ApplicationProtocol()
{
    PoolManager::destroyInstance();
}

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
    }
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

int64_t Application::readCounter() const
{
    if (_counter.read) {
        return _counter.read();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Application::setAnimationInterval(float interval)
{
    // Single precision, truncated, as the frame pacing has always computed it.
    const float ticks = static_cast<float>(_counter.frequency) * interval;
    if (!(ticks > 0.0f)) {
        _animationInterval = 0;
    } else if (ticks >= static_cast<float>(std::numeric_limits<int64_t>::max())) {
        _animationInterval = std::numeric_limits<int64_t>::max();
    } else {
        _animationInterval = static_cast<int64_t>(ticks);
    }
}

int Application::run()
{
    int64_t last = readCounter();

    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        return 1;
    }

    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview) {
        // The window could not be created: there is nothing to run.
        return 1;
    }
    glview->retain();

    while (!glview->windowShouldClose()) {
        const int64_t now = readCounter();
        const int64_t interval = _animationInterval;
        if (now - last > interval) {
            // Frame marks fall on multiples of the interval on the counter's time line.
            last = interval > 0 ? now - (now % interval) : now;
            director = Director::getInstanceIfExists();
            if (!director) {
                break;
            }
            director->mainLoop();
            glview->pollEvents();
        } else if (_sleep) {
            _sleep();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    applicationWillTerminate();

    director = Director::getInstanceIfExists();
    if (director && glview->isOpenGLReady()) {
        director->end();
        director->mainLoop();
    }

    glview->release();
    return 0;
}

int Application::languageFromLocale(const std::string& locale)
{
    const std::string code = languageCodeFromLocale(locale);
    for (const LanguageEntry& entry : kLanguages) {
        if (code == entry.code) {
            return entry.number;
        }
    }
    return 0;
}

std::string Application::languageCodeFromLocale(const std::string& locale)
{
    std::string code;
    for (char c : locale) {
        if (c < 'a' || c > 'z') {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            } else {
                break;
            }
        }
        code.push_back(c);
    }
    // "C", "POSIX" and unset locales speak English.
    if (code.size() < 2 || code.size() > 3 || code == "posix") {
        return "en";
    }
    return code.substr(0, 2);
}

int Application::getCurrentLanguage()
{
    return languageFromLocale(userLocale());
}

const char* Application::getCurrentLanguageCode()
{
    static char code[3] = { 0, 0, 0 };
    const std::string current = languageCodeFromLocale(userLocale());
    code[0] = current[0];
    code[1] = current[1];
    code[2] = 0;
    return code;
}

std::string Application::getVersion()
{
#ifdef BRIMVALE_PROJECT_VERSION
    const char* version = BRIMVALE_PROJECT_VERSION;
#else
    const char* version = "";
#endif
    int parts[4] = { 0, 0, 0, 0 };
    if (!*version || std::sscanf(version, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) < 1) {
        return "";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

bool Application::openURL(const std::string& url)
{
    // A leading "-" would be read as an option of xdg-open, not as the URL.
    if (url.empty() || url[0] == '-') {
        return false;
    }
    pid_t pid = 0;
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = { program, argument.data(), nullptr };
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // Reap the helper without blocking the frame loop.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace kiln
