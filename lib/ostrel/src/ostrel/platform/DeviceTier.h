#pragma once

#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/service/Service.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class AttrDictionary;

// Turns the device's memory and processor figures into two performance tiers by
// thresholds from the game configuration. A figure that could not be measured gives
// tier -1. Main thread only.
class DeviceTier : public BaseService<DeviceTier>,
                   public std::enable_shared_from_this<DeviceTier>,
                   public Service {
public:
    ~DeviceTier() override { shutdown(); }

    // Keeps the device information and measures memory (MiB of physical memory) and
    // the processor score (logical cores times MHz, when both are known).
    void init(std::shared_ptr<IDeviceInfo> deviceInfo);
    // Reads the thresholds from the game configuration's device-tier section: the
    // lists under "memory_<platform>" and "cpu_<platform>" (or "memory" and "cpu" when
    // those are missing), each item's "from" value; then recomputes the tiers.
    void configure(const AttrDictionary& settings);
    // Replaces both threshold lists (each item a "from" value) and recomputes the tiers.
    void setThresholds(std::vector<int32_t> memory, std::vector<int32_t> cpu);

    // The tier of `value`: the index of the last threshold not above it, the first
    // threshold never tested; 0 without thresholds.
    static int32_t tierFor(int64_t value, const std::vector<int32_t>& thresholds);

    int64_t getMemorySize() const { return _memorySize; }
    int32_t getCpuScore() const { return _cpuScore; }
    int32_t getMemoryTier() const { return _memoryTier; }
    int32_t getCpuTier() const { return _cpuTier; }

protected:
    void onShutdown() override { }
    void computeTiers();

    int64_t _memorySize = -1;
    int32_t _cpuScore = -1;
    int32_t _memoryTier = 0;
    int32_t _cpuTier = 0;
    std::vector<int32_t> _memoryThresholds;
    std::vector<int32_t> _cpuThresholds;
    std::shared_ptr<IDeviceInfo> _deviceInfo;
};

} // namespace ostrel
