#pragma once

#include <cstdint>

namespace ostrel {

// Memory figures in bytes, as last refreshed.
class IMemoryInfo {
public:
    virtual ~IMemoryInfo() = default;
    virtual uint64_t getTotalMemory() const = 0;
    virtual uint64_t getFreeMemory() const = 0;
    virtual uint64_t getUsedMemory() const = 0;
    virtual uint64_t getActiveMemory() const = 0;
    virtual uint64_t getAppMemory() const = 0;
    virtual uint64_t getPhysicalMemory() const = 0;
};

} // namespace ostrel
