// Performance tiers from memory and processor figures and configured thresholds.
#include "ostrel/platform/DeviceTier.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

class FixedMemory : public IMemoryInfo {
public:
    uint64_t physical = 0;
    uint64_t getTotalMemory() const override { return physical; }
    uint64_t getFreeMemory() const override { return 0; }
    uint64_t getUsedMemory() const override { return 0; }
    uint64_t getActiveMemory() const override { return 0; }
    uint64_t getAppMemory() const override { return 0; }
    uint64_t getPhysicalMemory() const override { return physical; }
};

class FixedCpu : public ICPUInfo {
public:
    int cores = -1;
    int mhz = -1;
    int getCoreCount() const override { return cores; }
    int getFrequency() const override { return mhz; }
    std::string getProcessorName() const override { return "test"; }
    std::string getArchitecture() const override { return "x64"; }
};

// The real device information with the measured figures chosen by the test.
class FixedDevice : public PlatformDeviceInfo {
public:
    FixedMemory memory;
    FixedCpu cpu;
    IMemoryInfo& getMemoryInfo() override { return memory; }
    ICPUInfo& getCPUInfo() override { return cpu; }
};

std::shared_ptr<DeviceTier> tierFor(uint64_t memoryMiB, int cores, int mhz)
{
    auto device = std::make_shared<FixedDevice>();
    device->memory.physical = memoryMiB << 20;
    device->cpu.cores = cores;
    device->cpu.mhz = mhz;
    auto tier = std::make_shared<DeviceTier>();
    tier->init(device);
    return tier;
}

TEST(DeviceTier, ThresholdTable)
{
    struct Case {
        uint64_t memoryMiB;
        int cores;
        int mhz;
        std::vector<int32_t> memory;
        std::vector<int32_t> cpu;
        int32_t memoryTier;
        int32_t cpuTier;
    };
    const std::vector<int32_t> mem { 0, 2048, 4096 };
    const std::vector<int32_t> cpu { 0, 4000, 10000 };
    const Case cases[] = {
        { 1000, 2, 1000, mem, cpu, 0, 0 },
        { 3000, 4, 1000, mem, cpu, 1, 1 },
        { 5000, 8, 3000, mem, cpu, 2, 2 },
        { 2048, 4, 2500, mem, cpu, 1, 2 }, // a value equal to a threshold passes it
        { 2047, 1, 3999, mem, cpu, 0, 0 },
        { 5000, 8, 3000, {}, {}, 0, 0 }, // no thresholds
        { 5000, 8, 3000, { 9000 }, { 9000 }, 0, 0 }, // the first threshold is never tested
        { 0, 8, 3000, mem, cpu, -1, 2 }, // memory not measured
        { 5000, 0, 3000, mem, cpu, 2, -1 }, // processor not measured
        { 5000, 8, -1, mem, cpu, 2, -1 },
    };
    for (const Case& c : cases) {
        auto tier = tierFor(c.memoryMiB, c.cores, c.mhz);
        tier->setThresholds(c.memory, c.cpu);
        EXPECT_EQ(tier->getMemoryTier(), c.memoryTier) << c.memoryMiB << " MiB";
        EXPECT_EQ(tier->getCpuTier(), c.cpuTier) << c.cores << "x" << c.mhz;
    }
}

AttrDictionary parseSettings(const std::string& json)
{
    AttrDictionary settings;
    JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(json, settings)) << json;
    return settings;
}

TEST(DeviceTier, PlatformKeysWinOverTheGenericOnes)
{
    auto tier = tierFor(3000, 4, 1000);
    // "memory_windows" / "cpu_windows" (the platform the backend knows) first.
    tier->configure(parseSettings(R"({"memory": [{"from": 0}, {"from": 8000}],
        "memory_windows": [{"from": 0}, {"from": 2048}, {"from": 4096}],
        "cpu": [{"from": 0}, {"from": 1000}], "cpu_windows": [{"from": 0}, {"from": 99999}]})"));
    EXPECT_EQ(tier->getMemoryTier(), 1);
    EXPECT_EQ(tier->getCpuTier(), 0);
    // Without them, "memory" and "cpu".
    tier->configure(parseSettings(R"({"memory": [{"from": 0}, {"from": 1024}, {"from": 2048}],
        "cpu": [{"from": 0}, {"from": 1000}]})"));
    EXPECT_EQ(tier->getMemoryTier(), 2);
    EXPECT_EQ(tier->getCpuTier(), 1);
    // Neither: tier 0; items without "from" count as 0.
    tier->configure(parseSettings(R"({"other": 1})"));
    EXPECT_EQ(tier->getMemoryTier(), 0);
    EXPECT_EQ(tier->getCpuTier(), 0);
    tier->configure(parseSettings(R"({"memory": [{"from": 0}, {"to": 5}]})"));
    EXPECT_EQ(tier->getMemoryTier(), 1);
}

TEST(DeviceTier, MeasuresTheRealDevice)
{
    auto tier = std::make_shared<DeviceTier>();
    EXPECT_EQ(tier->getMemorySize(), -1);
    tier->init(std::make_shared<PlatformDeviceInfo>());
    EXPECT_GT(tier->getMemorySize(), 64); // MiB
    EXPECT_TRUE(tier->getCpuScore() > 0 || tier->getCpuScore() == -1);
}

} // namespace
