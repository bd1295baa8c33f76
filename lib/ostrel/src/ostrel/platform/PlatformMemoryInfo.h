#pragma once

#include "ostrel/platform/IMemoryInfo.h"

#include <cstdint>

namespace ostrel {

// Memory figures in bytes from sysinfo, /proc/meminfo and /proc/self/statm, refreshed
// by `update`. Total memory is RAM plus swap (what the system can commit), free memory
// what can be had without swapping, physical memory the installed RAM and application
// memory this process's resident set. Used and active memory stay 0. Takes no lock:
// one thread at a time.
class PlatformMemoryInfo : public IMemoryInfo {
public:
    PlatformMemoryInfo();
    void update();

    uint64_t getTotalMemory() const override { return _total; }
    uint64_t getFreeMemory() const override { return _free; }
    uint64_t getUsedMemory() const override { return _used; }
    uint64_t getActiveMemory() const override { return _active; }
    uint64_t getAppMemory() const override { return _app; }
    uint64_t getPhysicalMemory() const override { return _physical; }

private:
    uint64_t _total = 0;
    uint64_t _free = 0;
    uint64_t _used = 0;
    uint64_t _active = 0;
    uint64_t _app = 0;
    uint64_t _physical = 0;
};

} // namespace ostrel
