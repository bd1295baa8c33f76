#pragma once

#include <string>
#include <vector>

namespace ostrel {

// A named screen size the desktop window can take: frame size in pixels, zoom factor
// of the window (0.5 shows half the frame size) and the safe area.
struct DeviceProfile {
    std::string key;
    std::string label;
    int width = 0;
    int height = 0;
    float scale = 1.f;
    int safeX = 0;
    int safeY = 0;
    int safeWidth = 0;
    int safeHeight = 0;
};

// The fixed profile table, built on first use. Keys compare exactly (case-sensitive).
// Main thread only.
const std::vector<DeviceProfile>& deviceProfiles();
bool hasDeviceProfile(const std::string& key);
// The first profile with exactly this key, or null.
const DeviceProfile* findDeviceProfile(const std::string& key);

} // namespace ostrel
