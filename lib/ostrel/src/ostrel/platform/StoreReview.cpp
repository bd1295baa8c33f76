#include "ostrel/platform/StoreReview.h"

#include "ostrel/platform/BuildSettings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ostrel {

bool openUrlInSystemBrowser(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return false;
    // The URL is one argument of the opener: nothing in it can reach a shell.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool launchStoreReview()
{
    return openUrlInSystemBrowser(BuildSettings::storeReviewUrl);
}

} // namespace ostrel
