#include "ostrel/platform/DeviceProfile.h"

namespace ostrel {

const std::vector<DeviceProfile>& deviceProfiles()
{
    static std::vector<DeviceProfile> table;
    if (table.empty()) {
        table.push_back({ "iphone", "960x640 (iPhone 16:9)", 960, 640, 1.0f, 0, 0, 960, 640 });
        table.push_back({ "ipad", "1024x768 (iPad 4:3)", 1024, 768, 1.0f, 0, 0, 1024, 768 });
        table.push_back({ "iphone@2x", "1920x1080 (iPhone@2x 16:9)", 1920, 1080, 0.5f, 0, 0, 1920, 1080 });
        table.push_back({ "ipad@2x", "2048x1536 (iPad@2x 4:3)", 2048, 1536, 0.5f, 0, 0, 2048, 1536 });
        table.push_back({ "iphonex", "2436x1125 (iPhone X 19.5:9)", 2436, 1125, 0.5f, 132, 63, 2172, 1062 });
        // The label names 1920x1080 but the frame is 960x640: both are what the
        // desktop build has always shown, kept as they are.
        table.push_back({ "windows", "1920x1080 (16:9)", 960, 640, 1.0f, 0, 0, 960, 640 });
    }
    return table;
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

} // namespace ostrel
