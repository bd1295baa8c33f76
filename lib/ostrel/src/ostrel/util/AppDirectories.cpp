#include "ostrel/util/AppDirectories.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace ostrel {
namespace {

std::string xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + fallbackBelowHome;
}

std::mutex& directoriesMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::optional<AppDirectories>& installed()
{
    static auto* slot = new std::optional<AppDirectories>();
    return *slot;
}

} // namespace

AppDirectories AppDirectories::fromEnvironment()
{
    constexpr const char* suffix = "/Corvane/Global";
    return AppDirectories { xdgFolder("XDG_DATA_HOME", "/.local/share") + suffix,
        xdgFolder("XDG_CONFIG_HOME", "/.config") + suffix, xdgFolder("XDG_CACHE_HOME", "/.cache") + suffix };
}

AppDirectories appDirectories()
{
    std::lock_guard lock(directoriesMutex());
    if (!installed())
        installed() = AppDirectories::fromEnvironment();
    return *installed();
}

void setAppDirectories(const AppDirectories& directories)
{
    std::lock_guard lock(directoriesMutex());
    installed() = directories;
}

} // namespace ostrel
