#include "ostrel/platform/PlatformStorageInfo.h"

#include <sys/statvfs.h>

namespace ostrel {
namespace {

struct DiskFigures {
    uint64_t total = 0;
    uint64_t free = 0;
    uint64_t used = 0;
};

DiskFigures& disk()
{
    static DiskFigures figures;
    return figures;
}

} // namespace

PlatformStorageInfo::PlatformStorageInfo()
{
    struct statvfs info { };
    if (statvfs(".", &info) != 0)
        return;
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    DiskFigures& figures = disk();
    figures.total = static_cast<uint64_t>(info.f_blocks) * unit;
    // What an unprivileged caller may still write, like the Windows "free to caller".
    figures.free = static_cast<uint64_t>(info.f_bavail) * unit;
    figures.used = figures.total >= figures.free ? figures.total - figures.free : 0;
}

uint64_t PlatformStorageInfo::getTotalSpace() const
{
    return disk().total;
}

uint64_t PlatformStorageInfo::getFreeSpace() const
{
    return disk().free;
}

uint64_t PlatformStorageInfo::getUsedSpace() const
{
    return disk().used;
}

} // namespace ostrel
