// Device, application, processor, memory, disk and network facts of the desktop build,
// read from the real system where the answer depends on it.
#include "ostrel/platform/BaseGPUInfo.h"
#include "ostrel/platform/BuildSettings.h"
#include "ostrel/platform/DeviceIdentity.h"
#include "ostrel/platform/PlatformAppInfo.h"
#include "ostrel/platform/PlatformCPUInfo.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/platform/PlatformNetworkInfo.h"
#include "ostrel/platform/StoreReview.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ostrel;

// Whether `text` has `length` characters (any length when 0), all from `alphabet`.
bool consistsOf(const std::string& text, const std::string& alphabet, size_t length = 0)
{
    if (length && text.size() != length)
        return false;
    return !text.empty() && text.find_first_not_of(alphabet) == std::string::npos;
}

const std::string urlSafeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

TEST(PlatformInfo, DeviceFactsAreConfiguredConstants)
{
    PlatformDeviceInfo device;
    EXPECT_EQ(device.getPlatform(), "windows");
    EXPECT_EQ(device.getPlatformStore(), "microsoft");
    EXPECT_EQ(device.getDeviceModel(), "windows");
    EXPECT_EQ(device.getOSVersion(), BuildSettings::osVersion);
    // Gated features compare the leading number with Windows major versions.
    EXPECT_GE(std::atoi(device.getOSVersion().c_str()), 10);
    EXPECT_EQ(device.getAdvertisingId(), "");
    EXPECT_FALSE(device.isAdvertisingIdEnabled());
    EXPECT_FALSE(device.isRooted());
}

TEST(PlatformInfo, DeviceUidIsStableUrlSafeAndHidesTheMachineId)
{
    PlatformDeviceInfo device;
    const std::string uid = device.getDeviceUid();
    EXPECT_TRUE(consistsOf(uid, urlSafeAlphabet, 43)) << uid;
    EXPECT_EQ(device.getVendorId(), uid);
    PlatformDeviceInfo second;
    EXPECT_EQ(second.getDeviceUid(), uid);

    const std::string machineId = DeviceIdentity::machineId(PlatformDeviceInfo::machineIdPath,
        device.getDirInfo().getAppDataDir() + PlatformDeviceInfo::generatedIdFile);
    ASSERT_FALSE(machineId.empty());
    EXPECT_EQ(uid, DeviceIdentity::deriveUid(machineId, BuildSettings::appId));
    EXPECT_EQ(uid.find(machineId), std::string::npos);
}

TEST(PlatformInfo, DeviceUidDigestUsesTheUrlSafeAlphabet)
{
    // HMAC-SHA256("key", "The quick brown fox...") in Base64 holds "+" twice.
    EXPECT_EQ(DeviceIdentity::deriveUid("The quick brown fox jumps over the lazy dog", "key"),
        "97yD9DBThCSxMpjmqm-xQ-9NWaFJRhdZl0edvC0aPNg");
}

TEST(PlatformInfo, MissingMachineIdIsGeneratedOnceAndKept)
{
    brimvale::test::TempDir dir;
    const std::string fallback = dir.file("device-id");
    const std::string first = DeviceIdentity::machineId(dir.file("no-machine-id"), fallback);
    EXPECT_TRUE(consistsOf(first, "0123456789abcdef", 32)) << first;
    struct stat info { };
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(DeviceIdentity::machineId(dir.file("no-machine-id"), fallback), first);

    // An empty machine-id file counts as missing; a present one wins.
    brimvale::test::writeFile(dir.path() / "empty-id", "");
    EXPECT_EQ(DeviceIdentity::machineId(dir.file("empty-id"), fallback), first);
    brimvale::test::writeFile(dir.path() / "machine-id", "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(
        DeviceIdentity::machineId(dir.file("machine-id"), fallback), "0123456789abcdef0123456789abcdef");
}

TEST(PlatformInfo, ApplicationFactsComeFromTheBuild)
{
    PlatformAppInfo app;
    EXPECT_EQ(app.getSeedId(), BuildSettings::appId);
    EXPECT_EQ(app.getAppId(), BuildSettings::appId);
    EXPECT_EQ(app.getInternalName(), BuildSettings::appId);
    EXPECT_EQ(app.getVersion(), BuildSettings::versionCode);
    EXPECT_EQ(app.getVersionCode(), BuildSettings::versionCode);
    EXPECT_EQ(app.getShortVersion(), BuildSettings::versionName);
    EXPECT_FALSE(app.getAppId().empty());
}

TEST(PlatformInfo, LocaleNameTable)
{
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    };
    const Case cases[] = { { "es_MX.UTF-8", "es", "MX" }, { "de_DE@euro", "de", "DE" },
        { "fr_CA", "fr", "CA" }, { "en", "en", "" }, { "C", "", "" }, { "POSIX", "", "" },
        { "C.UTF-8", "", "" }, { "", "", "" } };
    for (const Case& c : cases) {
        const LocaleName parts = parseLocaleName(c.name);
        EXPECT_EQ(parts.language, c.language) << c.name;
        EXPECT_EQ(parts.country, c.country) << c.name;
    }
}

TEST(PlatformInfo, LanguageAndCountryFollowTheUsersLocale)
{
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "es_MX.UTF-8", 1);
    PlatformAppInfo app;
    EXPECT_EQ(app.getLanguage(), "es");
    EXPECT_EQ(app.getCountry(), "MX");
    // LC_ALL overrides LANG.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_EQ(userLocaleName(), "pt_BR.UTF-8");
    unsetenv("LC_ALL");
}

TEST(PlatformInfo, ProcessorNameFromCpuidLeaves)
{
    const char brand[] = "Example CPU @ 3.00GHz";
    auto fake = [&](uint32_t highest) {
        return [&, highest](uint32_t leaf) {
            CpuidRegisters r {};
            if (leaf == 0x80000000u) {
                r[0] = highest;
            } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
                char block[16] = {};
                const size_t offset = 16 * (leaf - 0x80000002u);
                if (offset < sizeof brand)
                    std::memcpy(block, brand + offset, std::min<size_t>(16, sizeof brand - offset));
                std::memcpy(r.data(), block, 16);
            } else if (leaf == 0) {
                std::memcpy(&r[1], "Genu", 4);
                std::memcpy(&r[3], "ineI", 4);
                std::memcpy(&r[2], "ntel", 4);
            }
            return r;
        };
    };
    EXPECT_EQ(processorNameFromCpuid(fake(0x80000008u)), brand);
    EXPECT_EQ(processorNameFromCpuid(fake(0x80000004u)), brand);
    EXPECT_EQ(processorNameFromCpuid(fake(0x80000003u)), "GenuineIntel");
    EXPECT_EQ(processorNameFromCpuid(fake(0)), "GenuineIntel");
}

TEST(PlatformInfo, ArchitectureAndCpuInfoTables)
{
    const std::map<std::string, std::string> machines = { { "x86_64", "x64" }, { "i686", "x86" },
        { "i386", "x86" }, { "aarch64", "ARM64" }, { "armv7l", "ARM" }, { "ia64", "Itanium" },
        { "riscv64", "Unknown architecture" }, { "", "Unknown architecture" } };
    for (const auto& [machine, name] : machines)
        EXPECT_EQ(architectureName(machine), name) << machine;

    EXPECT_EQ(parseCpuInfoMhz("processor\t: 0\ncpu MHz\t\t: 2096.017\n"), 2096);
    EXPECT_EQ(parseCpuInfoMhz("processor\t: 0\nBogoMIPS\t: 48.00\n"), -1);
    EXPECT_EQ(parseCpuInfoMhz("cpu MHz\t\t: garbage\n"), -1);
    EXPECT_EQ(parseCpuInfoModelName("processor\t: 0\nmodel name\t: Some CPU\n"), "Some CPU");
    EXPECT_EQ(parseCpuInfoModelName("Hardware\t: BCM2835\n"), "BCM2835");
    EXPECT_EQ(parseCpuInfoModelName("processor\t: 0\n"), "");
}

TEST(PlatformInfo, ProcessorMemoryAndDiskFromTheSystem)
{
    PlatformDeviceInfo device;
    ICPUInfo& cpu = device.getCPUInfo();
    EXPECT_GT(cpu.getCoreCount(), 0);
    EXPECT_NE(cpu.getArchitecture(), "Unknown architecture");
    EXPECT_FALSE(cpu.getProcessorName().empty());
    EXPECT_TRUE(cpu.getFrequency() > 0 || cpu.getFrequency() == -1);

    IMemoryInfo& memory = device.getMemoryInfo();
    EXPECT_GT(memory.getPhysicalMemory(), 64ull << 20); // bytes, not KiB or MiB
    EXPECT_GE(memory.getTotalMemory(), memory.getPhysicalMemory());
    EXPECT_GT(memory.getFreeMemory(), 0u);
    EXPECT_LE(memory.getFreeMemory(), memory.getTotalMemory());
    EXPECT_GT(memory.getAppMemory(), 1ull << 20);
    EXPECT_EQ(memory.getUsedMemory(), 0u);

    IStorageInfo& disk = device.getStorageInfo();
    EXPECT_GT(disk.getTotalSpace(), 0u);
    EXPECT_EQ(disk.getUsedSpace(), disk.getTotalSpace() - disk.getFreeSpace());
    EXPECT_EQ(disk.getStorageKind(), "unknown");
}

TEST(PlatformInfo, ReachabilityRulesAndNames)
{
    const InterfaceState loopback { true, true, true };
    const InterfaceState ethernet { true, false, true };
    const InterfaceState down { false, false, true };
    const InterfaceState noAddress { true, false, false };
    EXPECT_EQ(reachabilityFromInterfaces(std::nullopt), 0);
    EXPECT_EQ(reachabilityFromInterfaces(std::vector<InterfaceState> {}), 3);
    EXPECT_EQ(reachabilityFromInterfaces(std::vector { loopback }), 3);
    EXPECT_EQ(reachabilityFromInterfaces(std::vector { loopback, down, noAddress }), 3);
    EXPECT_EQ(reachabilityFromInterfaces(std::vector { loopback, ethernet }), 1);

    const std::map<int, std::string> names = { { 0, "NotReachable" }, { 1, "ReachableViaWiFi" },
        { 2, "ReachableViaWWAN" }, { 3, "Unknown" }, { 4, "" }, { -1, "" } };
    for (const auto& [value, name] : names)
        EXPECT_EQ(reachabilityToString(value), name) << value;

    PlatformNetworkInfo network;
    const int reachability = network.getReachability();
    EXPECT_TRUE(reachability == 1 || reachability == 3) << reachability;
    if (reachability == 1) {
        const std::string address = network.getIpAddress();
        EXPECT_TRUE(consistsOf(address, "0123456789.")) << address;
        EXPECT_EQ(std::count(address.begin(), address.end(), '.'), 3) << address;
    }
}

TEST(PlatformInfo, TextureFormatsFollowS3tc)
{
    BaseGPUInfo::detectTextureFormats("GL_ARB_foo GL_EXT_texture_compression_s3tc GL_ARB_bar", false);
    EXPECT_EQ(BaseGPUInfo::textureFormats(), std::vector<std::string> { "dxt5" });
    EXPECT_EQ(BaseGPUInfo::textureCompression(), "dxt5");
    BaseGPUInfo::detectTextureFormats("GL_ARB_foo", false);
    EXPECT_EQ(BaseGPUInfo::textureFormats(), std::vector<std::string> { "pvr" });
    EXPECT_EQ(BaseGPUInfo::textureCompression(), "");
    BaseGPUInfo::detectTextureFormats("GL_EXT_texture_compression_s3tc", true);
    EXPECT_EQ(BaseGPUInfo::textureFormats(), (std::vector<std::string> { "dxt5", "pvr" }));
}

} // namespace

namespace {

TEST(PlatformInfo, RatingPageOpensOnlyWebUrlsThroughXdgOpen)
{
    using namespace ostrel;
    brimvale::test::TempDir dir;
    // A stand-in xdg-open on PATH records the argument it was given.
    const std::string record = dir.file("opened.txt");
    brimvale::test::writeFile(dir.path() / "xdg-open",
        "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
    chmod(dir.file("xdg-open").c_str(), 0755);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);

    EXPECT_FALSE(openUrlInSystemBrowser(""));
    EXPECT_FALSE(openUrlInSystemBrowser("file:///etc/passwd"));
    EXPECT_FALSE(openUrlInSystemBrowser("--help"));
    EXPECT_EQ(launchStoreReview(), std::string(BuildSettings::storeReviewUrl).rfind("http", 0) == 0);
    const std::string url = "https://example.com/rate?game=brimvale&x=$(touch /tmp/no)";
    ASSERT_TRUE(openUrlInSystemBrowser(url));
    for (int i = 0; i < 2000 && brimvale::test::readFile(record).empty(); ++i)
        usleep(1000);
    EXPECT_EQ(brimvale::test::readFile(record), url);
    setenv("PATH", path.c_str(), 1);
}

} // namespace
