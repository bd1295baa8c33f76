#include "ostrel/platform/DeviceProfile.h"

#include <algorithm>
#include <cstdio>

namespace ostrel {

namespace {

std::vector<DeviceProfile>& profileTable()
{
    static std::vector<DeviceProfile> table;
    if (table.empty()) {
        // Room for the device entry: registering it never moves the fixed profiles, so
        // references to them stay valid.
        table.reserve(7);
        table.push_back({ "iphone", "960x640 (iPhone 16:9)", 960, 640, 1.0f, 0, 0, 960, 640, "" });
        table.push_back({ "ipad", "1024x768 (iPad 4:3)", 1024, 768, 1.0f, 0, 0, 1024, 768, "" });
        table.push_back(
            { "iphone@2x", "1920x1080 (iPhone@2x 16:9)", 1920, 1080, 0.5f, 0, 0, 1920, 1080, "" });
        table.push_back({ "ipad@2x", "2048x1536 (iPad@2x 4:3)", 2048, 1536, 0.5f, 0, 0, 2048, 1536, "" });
        table.push_back(
            { "iphonex", "2436x1125 (iPhone X 19.5:9)", 2436, 1125, 0.5f, 132, 63, 2172, 1062, "" });
        // The label names 1920x1080 but the frame is 960x640: both are what the
        // desktop build has always shown, kept as they are.
        table.push_back({ "windows", "1920x1080 (16:9)", 960, 640, 1.0f, 0, 0, 960, 640, "" });
    }
    return table;
}

} // namespace

const std::vector<DeviceProfile>& deviceProfiles()
{
    return profileTable();
}

void registerDeviceResolution(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    char name[64];
    std::snprintf(name, sizeof(name), "%dx%d (Current Device)", width, height);
    unregisterDeviceResolution();
    profileTable().push_back({ name, name, width, height, 1.0f, 0, 0, width, height, "device" });
}

bool hasDeviceProfile(const std::string& key)
{
    return findDeviceProfile(key) != nullptr;
}

const DeviceProfile* findDeviceProfile(const std::string& key)
{
    for (const DeviceProfile& profile : deviceProfiles()) {
        if (profile.key == key)
            return &profile;
    }
    return nullptr;
}

void unregisterDeviceResolution()
{
    std::erase_if(profileTable(), [](const DeviceProfile& profile) { return profile.group == "device"; });
}

} // namespace ostrel
