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
    // The preset group: empty for the built-in profiles, "device" for the current
    // device's frame size registered at launch.
    std::string group;
};

// The profile table, built on first use: the fixed profiles, then the current device's
// entry once registered. Keys compare exactly (case-sensitive). Main thread only.
const std::vector<DeviceProfile>& deviceProfiles();
// Records the window's current frame size as the preset "<w>x<h> (Current Device)" (key
// and label) in the group "device", with the whole frame as safe area; a later call
// replaces the earlier device entry. Sizes below 1 are refused.
void registerDeviceResolution(int width, int height);
// Removes the device entry (tests and a window that is closed for good).
void unregisterDeviceResolution();
bool hasDeviceProfile(const std::string& key);
// The first profile with exactly this key, or null.
const DeviceProfile* findDeviceProfile(const std::string& key);

} // namespace ostrel
