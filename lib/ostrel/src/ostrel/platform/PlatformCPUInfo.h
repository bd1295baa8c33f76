#pragma once

#include "ostrel/platform/ICPUInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// Registers EAX, EBX, ECX, EDX of one CPUID leaf.
using CpuidRegisters = std::array<uint32_t, 4>;
using CpuidQuery = std::function<CpuidRegisters(uint32_t leaf)>;

// The brand string of extended leaves 0x80000002-4 up to its first zero byte, or the
// 12-byte vendor of leaf 0 when the highest extended leaf is below 0x80000004.
std::string processorNameFromCpuid(const CpuidQuery& cpuid);

// Maps `uname -m` to the architecture names of the backend ("x64", "x86", "ARM64",
// "ARM", "Itanium", else "Unknown architecture").
std::string architectureName(const std::string& machine);

// The first "cpu MHz" value of a /proc/cpuinfo text, truncated; -1 when missing.
int parseCpuInfoMhz(const std::string& cpuinfo);
// The first "model name" (or "Hardware"/"Processor") value of /proc/cpuinfo; "" when none.
std::string parseCpuInfoModelName(const std::string& cpuinfo);

// Processor facts, each read once and kept for the process; a value that could not
// be read is read again on the next call. Takes no lock.
class PlatformCPUInfo : public ICPUInfo {
public:
    int getCoreCount() const override;
    int getFrequency() const override;
    std::string getProcessorName() const override;
    std::string getArchitecture() const override;
};

} // namespace ostrel
