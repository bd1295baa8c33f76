#include "ostrel/platform/PlatformCPUInfo.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define OSTREL_HAS_CPUID 1
#endif

namespace ostrel {
namespace {

std::string readTextFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value after the ':' of the first line whose key (before ':') is `key`.
std::string cpuInfoValue(const std::string& cpuinfo, const std::string& key)
{
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name != key)
            continue;
        size_t start = colon + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        return line.substr(start);
    }
    return {};
}

#ifdef OSTREL_HAS_CPUID
CpuidRegisters realCpuid(uint32_t leaf)
{
    CpuidRegisters r {};
    __cpuid(leaf, r[0], r[1], r[2], r[3]);
    return r;
}
#endif

} // namespace

std::string processorNameFromCpuid(const CpuidQuery& cpuid)
{
    const uint32_t highestExtended = cpuid(0x80000000u)[0];
    if (highestExtended >= 0x80000004u) {
        char brand[49] = {};
        for (uint32_t i = 0; i < 3; ++i) {
            const CpuidRegisters r = cpuid(0x80000002u + i);
            std::memcpy(brand + 16 * i, r.data(), 16);
        }
        return std::string(brand, strnlen(brand, 48));
    }
    const CpuidRegisters leaf0 = cpuid(0);
    char vendor[12];
    std::memcpy(vendor, &leaf0[1], 4);
    std::memcpy(vendor + 4, &leaf0[3], 4);
    std::memcpy(vendor + 8, &leaf0[2], 4);
    return std::string(vendor, strnlen(vendor, 12));
}

std::string architectureName(const std::string& machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return "x64";
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" || machine == "x86")
        return "x86";
    if (machine == "aarch64" || machine == "arm64" || machine == "aarch64_be")
        return "ARM64";
    if (machine.rfind("arm", 0) == 0)
        return "ARM";
    if (machine == "ia64")
        return "Itanium";
    return "Unknown architecture";
}

int parseCpuInfoMhz(const std::string& cpuinfo)
{
    const std::string value = cpuInfoValue(cpuinfo, "cpu MHz");
    if (value.empty())
        return -1;
    char* end = nullptr;
    const double mhz = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || mhz <= 0 || mhz > 1e6)
        return -1;
    return static_cast<int>(mhz);
}

std::string parseCpuInfoModelName(const std::string& cpuinfo)
{
    for (const char* key : { "model name", "Hardware", "Processor", "cpu model" }) {
        std::string value = cpuInfoValue(cpuinfo, key);
        if (!value.empty())
            return value;
    }
    return {};
}

int PlatformCPUInfo::getCoreCount() const
{
    static int kept = -1;
    if (kept < 0) {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        if (count > 0)
            kept = static_cast<int>(count);
    }
    return kept;
}

int PlatformCPUInfo::getFrequency() const
{
    static int kept = -1;
    if (kept >= 0)
        return kept;
    // The nominal maximum of the first core (kHz) where the kernel exposes it.
    const std::string khz = readTextFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    const long value = khz.empty() ? 0 : std::strtol(khz.c_str(), nullptr, 10);
    if (value > 0)
        kept = static_cast<int>(value / 1000);
    else
        kept = parseCpuInfoMhz(readTextFile("/proc/cpuinfo"));
    return kept;
}

std::string PlatformCPUInfo::getProcessorName() const
{
    static std::string kept;
    if (kept.empty()) {
#ifdef OSTREL_HAS_CPUID
        kept = processorNameFromCpuid(realCpuid);
#else
        kept = parseCpuInfoModelName(readTextFile("/proc/cpuinfo"));
#endif
    }
    return kept;
}

std::string PlatformCPUInfo::getArchitecture() const
{
    static std::string kept;
    if (kept.empty()) {
        utsname name {};
        kept = architectureName(uname(&name) == 0 ? name.machine : "");
    }
    return kept;
}

} // namespace ostrel
