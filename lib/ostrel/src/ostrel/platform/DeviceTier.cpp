#include "ostrel/platform/DeviceTier.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

void DeviceTier::init(std::shared_ptr<IDeviceInfo> deviceInfo)
{
    _deviceInfo = std::move(deviceInfo);
    _memorySize = -1;
    _cpuScore = -1;
    if (!_deviceInfo)
        return;
    const uint64_t physical = _deviceInfo->getMemoryInfo().getPhysicalMemory();
    if (physical > 0)
        _memorySize = static_cast<int64_t>(physical >> 20);
    const int cores = _deviceInfo->getCPUInfo().getCoreCount();
    const int mhz = _deviceInfo->getCPUInfo().getFrequency();
    if (cores > 0 && mhz > 0)
        _cpuScore = cores * mhz;
}

namespace {

std::vector<int32_t> thresholdsUnder(
    const AttrDictionary& settings, const std::string& key, const std::string& fallback)
{
    const AttrList& items = settings.getList(settings.hasKey(key) ? key : fallback);
    std::vector<int32_t> thresholds;
    thresholds.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        thresholds.push_back(items.getDictionary(i).getValue("from").toInt());
    return thresholds;
}

} // namespace

void DeviceTier::configure(const AttrDictionary& settings)
{
    const std::string platform = _deviceInfo ? _deviceInfo->getPlatform() : std::string();
    setThresholds(thresholdsUnder(settings, "memory_" + platform, "memory"),
        thresholdsUnder(settings, "cpu_" + platform, "cpu"));
}

void DeviceTier::setThresholds(std::vector<int32_t> memory, std::vector<int32_t> cpu)
{
    _memoryThresholds = std::move(memory);
    _cpuThresholds = std::move(cpu);
    computeTiers();
}

int32_t DeviceTier::tierFor(int64_t value, const std::vector<int32_t>& thresholds)
{
    if (thresholds.empty())
        return 0;
    size_t index = 1;
    while (index < thresholds.size() && value >= thresholds[index])
        ++index;
    return static_cast<int32_t>(index - 1);
}

void DeviceTier::computeTiers()
{
    _memoryTier = _memorySize == -1 ? -1 : tierFor(_memorySize, _memoryThresholds);
    _cpuTier = _cpuScore == -1 ? -1 : tierFor(_cpuScore, _cpuThresholds);
}

} // namespace ostrel
