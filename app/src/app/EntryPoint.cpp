#include "app/EntryPoint.h"

#include "app/KLAppDelegate.h"
#include "ostrel/platform/DesktopSettings.h"

namespace brimvale {

void applyCommandLine(int argc, char** argv)
{
    if (argc > 1 && argv[1])
        ostrel::setResourceRootPath(argv[1]);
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
