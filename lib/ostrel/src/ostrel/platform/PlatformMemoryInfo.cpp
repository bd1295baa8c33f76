#include "ostrel/platform/PlatformMemoryInfo.h"

#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace ostrel {
namespace {

// "MemAvailable" of /proc/meminfo in bytes; 0 when it cannot be read.
uint64_t availableMemory()
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    uint64_t kib = 0;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
            kib = value;
            break;
        }
    }
    std::fclose(file);
    return kib * 1024;
}

// Resident pages of this process from /proc/self/statm, in bytes; 0 when unreadable.
uint64_t residentMemory()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0)
        return 0;
    return resident * static_cast<uint64_t>(page);
}

} // namespace

PlatformMemoryInfo::PlatformMemoryInfo()
{
    update();
}

void PlatformMemoryInfo::update()
{
    _total = _free = _used = _active = _app = _physical = 0;
    struct sysinfo info;
    std::memset(&info, 0, sizeof info);
    if (sysinfo(&info) != 0)
        return;
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    _physical = static_cast<uint64_t>(info.totalram) * unit;
    _total = _physical + static_cast<uint64_t>(info.totalswap) * unit;
    _free = availableMemory();
    if (_free == 0)
        _free = (static_cast<uint64_t>(info.freeram) + info.bufferram) * unit;
    _app = residentMemory();
}

} // namespace ostrel
