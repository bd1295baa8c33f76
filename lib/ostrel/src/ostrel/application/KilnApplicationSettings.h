#pragma once

#include <string>

namespace ostrel {

// What the game's application delegate decides before launch; the framework's
// application object reads it while launching. One process-wide record, filled on the
// main thread before `run`.
struct KilnApplicationSettings {
    std::string windowTitle = "Kiln Game";
    // The engine configuration file, loaded when it exists.
    std::string configFile = "common/kiln/settings.plist";
    float designWidth = 480.f;
    float designHeight = 320.f;
    int framesPerSecond = 60;
    bool pvrImagesHavePremultipliedAlpha = true;
    // Shaders receive the alpha-in-RGB definition.
    bool shaderAlphaInRGB = false;
    bool startMaximized = false;
    // Derived at launch: true when starting maximised, else the stored desktop setting.
    bool resizableWindow = false;
};

// The framework's audio choice: the simple audio engine in place of the audio engine.
struct FrameworkAudioSettings {
    bool useSimpleAudioEngine = false;
};

KilnApplicationSettings& kilnApplicationSettings();
FrameworkAudioSettings& frameworkAudioSettings();

} // namespace ostrel
