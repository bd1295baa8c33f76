// The desktop settings storage: device profiles, resource root, window resizing and
// the debugging proxy, with real files under the private application data folder.
#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/platform/PlatformDirInfo.h"
#include "ostrel/platform/PlatformNetworkInfo.h"
#include "ostrel/util/AttrValue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ostrel;

class DesktopSettings : public testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string* key :
            { &DesktopSettingsKeys::resolution(), &DesktopSettingsKeys::resourceRootPath(),
                &DesktopSettingsKeys::windowResizable(), &DesktopSettingsKeys::localhostProxyEnabled() })
            getDesktopSettings()->remove(*key);
    }
    static std::filesystem::path settingFile(const std::string& key)
    {
        return appDataPath() + "desktop-settings/folderAttrStorage-" + key + ".json";
    }
};

TEST_F(DesktopSettings, ProfileTable)
{
    struct Row {
        const char* key;
        const char* label;
        int width;
        int height;
        float scale;
        int safe[4];
    };
    const Row rows[] = {
        { "iphone", "960x640 (iPhone 16:9)", 960, 640, 1.0f, { 0, 0, 960, 640 } },
        { "ipad", "1024x768 (iPad 4:3)", 1024, 768, 1.0f, { 0, 0, 1024, 768 } },
        { "iphone@2x", "1920x1080 (iPhone@2x 16:9)", 1920, 1080, 0.5f, { 0, 0, 1920, 1080 } },
        { "ipad@2x", "2048x1536 (iPad@2x 4:3)", 2048, 1536, 0.5f, { 0, 0, 2048, 1536 } },
        { "iphonex", "2436x1125 (iPhone X 19.5:9)", 2436, 1125, 0.5f, { 132, 63, 2172, 1062 } },
        { "windows", "1920x1080 (16:9)", 960, 640, 1.0f, { 0, 0, 960, 640 } },
    };
    ASSERT_EQ(deviceProfiles().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const DeviceProfile& profile = deviceProfiles()[i];
        EXPECT_EQ(profile.key, row.key);
        EXPECT_EQ(profile.label, row.label);
        EXPECT_EQ(profile.width, row.width) << row.key;
        EXPECT_EQ(profile.height, row.height) << row.key;
        EXPECT_EQ(profile.scale, row.scale) << row.key;
        EXPECT_EQ(profile.safeX, row.safe[0]) << row.key;
        EXPECT_EQ(profile.safeY, row.safe[1]) << row.key;
        EXPECT_EQ(profile.safeWidth, row.safe[2]) << row.key;
        EXPECT_EQ(profile.safeHeight, row.safe[3]) << row.key;
        EXPECT_EQ(findDeviceProfile(row.key), &profile);
    }
    EXPECT_FALSE(hasDeviceProfile("IPAD@2X"));
    EXPECT_EQ(findDeviceProfile("ipad@"), nullptr);

    // The stored key picks the window's profile; anything unknown gives "windows".
    const std::pair<const char*, const char*> choices[] = { { nullptr, "windows" }, { "ipad@2x", "ipad@2x" },
        { "IPAD@2X", "windows" }, { "tablet", "windows" }, { "", "windows" } };
    for (const auto& [stored, expected] : choices) {
        if (stored)
            getDesktopSettings()->save(DesktopSettingsKeys::resolution(), AttrString(stored));
        EXPECT_EQ(getDefaultResolutionProfile().key, expected) << (stored ? stored : "(none)");
    }
    getDesktopSettings()->save(DesktopSettingsKeys::resolution(), AttrString("ipad@2x"));
    const DeviceProfile& ipad = getDefaultResolutionProfile();
    EXPECT_EQ(ipad.width, 2048);
    EXPECT_EQ(ipad.height, 1536);
    EXPECT_EQ(ipad.scale, 0.5f);
    EXPECT_TRUE(std::filesystem::exists(settingFile(DesktopSettingsKeys::resolution())));
}

TEST_F(DesktopSettings, CurrentDeviceEntryIsRegisteredOnceAndCanBeChosen)
{
    const size_t fixed = deviceProfiles().size();
    const DeviceProfile* windows = findDeviceProfile("windows");
    registerDeviceResolution(1280, 720);
    registerDeviceResolution(1366, 768); // replaces the first
    registerDeviceResolution(0, 768); // refused
    ASSERT_EQ(deviceProfiles().size(), fixed + 1);
    const DeviceProfile& device = deviceProfiles().back();
    EXPECT_EQ(device.key, "1366x768 (Current Device)");
    EXPECT_EQ(device.label, "1366x768 (Current Device)");
    EXPECT_EQ(device.group, "device");
    EXPECT_EQ(device.width, 1366);
    EXPECT_EQ(device.height, 768);
    EXPECT_EQ(device.safeWidth, 1366);
    EXPECT_EQ(device.safeHeight, 768);
    // The fixed profiles stay where they were.
    EXPECT_EQ(findDeviceProfile("windows"), windows);
    // Without a stored choice the build's default stands, not the device entry.
    EXPECT_EQ(getDefaultResolutionProfile().key, "windows");
    getDesktopSettings()->save(DesktopSettingsKeys::resolution(), AttrString(device.key));
    EXPECT_EQ(getDefaultResolutionProfile().width, 1366);
    unregisterDeviceResolution();
    EXPECT_EQ(deviceProfiles().size(), fixed);
    EXPECT_EQ(getDefaultResolutionProfile().key, "windows");
}

TEST_F(DesktopSettings, ResourceRootGetsATrailingSlash)
{
    EXPECT_EQ(getResourceRootPath(), getPlatformDirInfo().getResourcesDir());
    setResourceRootPath("/opt/brimvale/res");
    EXPECT_EQ(getResourceRootPath(), "/opt/brimvale/res/");
    EXPECT_EQ(
        brimvale::test::readFile(settingFile(DesktopSettingsKeys::resourceRootPath())), "/opt/brimvale/res/");
    setResourceRootPath("/srv/res/");
    EXPECT_EQ(getResourceRootPath(), "/srv/res/");
    setResourceRootPath("");
    EXPECT_EQ(brimvale::test::readFile(settingFile(DesktopSettingsKeys::resourceRootPath())), "");
    EXPECT_EQ(getResourceRootPath(), getPlatformDirInfo().getResourcesDir());
}

TEST_F(DesktopSettings, WindowResizingAndCorruptFiles)
{
    EXPECT_FALSE(hasWindowResizableSetting());
    EXPECT_FALSE(isWindowResizable());
    setWindowResizable(true);
    EXPECT_TRUE(hasWindowResizableSetting());
    EXPECT_TRUE(isWindowResizable());
    // A file that cannot be read as a bool gives the default.
    brimvale::test::writeFile(settingFile(DesktopSettingsKeys::windowResizable()), "{\"not\": ");
    EXPECT_FALSE(isWindowResizable());
    brimvale::test::writeFile(settingFile(DesktopSettingsKeys::localhostProxyEnabled()), "[1, 2");
    EXPECT_FALSE(isLocalhostProxyEnabled());
}

TEST_F(DesktopSettings, ProxySettingReachesTheNetworkInformation)
{
    PlatformNetworkInfo network;
    applyProxySetting();
    EXPECT_EQ(network.getProxyHost(), "");
    EXPECT_EQ(network.getProxyPort(), 0);
    getDesktopSettings()->save(DesktopSettingsKeys::localhostProxyEnabled(), AttrBool(true));
    applyProxySetting();
    EXPECT_EQ(network.getProxyHost(), "127.0.0.1");
    EXPECT_EQ(network.getProxyPort(), 8888);
    getDesktopSettings()->save(DesktopSettingsKeys::localhostProxyEnabled(), AttrBool(false));
    applyProxySetting();
    EXPECT_EQ(PlatformNetworkInfo().getProxyHost(), "");
}

} // namespace
