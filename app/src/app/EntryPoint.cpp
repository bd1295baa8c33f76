#include "app/EntryPoint.h"

#include "app/KLAppDelegate.h"
#include "ostrel/appsource/AppSource.h"
#include "ostrel/platform/DesktopSettings.h"

#include <cctype>
#include <string_view>

namespace brimvale {

namespace {

// "scheme://...": a link the desktop hands over when the game is opened through it.
bool isLink(std::string_view argument)
{
    const size_t separator = argument.find("://");
    if (separator == std::string_view::npos || separator == 0
        || !std::isalpha(static_cast<unsigned char>(argument[0])))
        return false;
    for (size_t i = 1; i < separator; ++i) {
        const auto c = static_cast<unsigned char>(argument[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

void applyCommandLine(int argc, char** argv)
{
    bool rootSeen = false;
    bool linkSeen = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (!linkSeen && isLink(argv[i])) {
            ostrel::AppSource::current().setUrl(argv[i]);
            linkSeen = true;
        } else if (!rootSeen && !isLink(argv[i])) {
            ostrel::setResourceRootPath(argv[i]);
            rootSeen = true;
        }
    }
}

int runClient(int argc, char** argv, const std::string& lockPath)
{
    SingleInstanceLock lock(lockPath);
    if (!lock.acquire())
        return 1;
    applyCommandLine(argc, argv);
    KLAppDelegate app;
    return app.run();
}

} // namespace brimvale
