#pragma once

namespace ostrel {

// Values fixed when the program is built (CMake cache settings of lib/ostrel). They
// stand in for the version resource of the Windows build and hold, defined once, the
// names under which the backend knows this client. Immutable; any thread.
struct BuildSettings {
    // Seed id, application id and internal name.
    static const char* const appId;
    // The client's version (also its version code).
    static const char* const versionCode;
    // The short version shown to people.
    static const char* const versionName;
    // Company and product folders of the data directories.
    static const char* const companyName;
    static const char* const productName;
    // Wire names: "platform"/"mobileenv", "platform_store" and "device".
    static const char* const platformName;
    static const char* const storeName;
    static const char* const deviceModel;
    // The OS version reported to the backend. Gated features compare its leading
    // number with versions of the platform the backend knows, so it is configured
    // rather than read from the kernel.
    static const char* const osVersion;
    // Device profile of the window when the settings name none.
    static const char* const defaultProfileKey;
    // Page opened to rate the game; empty when there is none.
    static const char* const storeReviewUrl;
    // Always list PVR among the texture formats.
    static const bool forcePvrTextures;
};

} // namespace ostrel
