#pragma once

#include <functional>
#include <string>

namespace ostrel {

// Plays a sound effect by name. The application installs it at start-up; framework
// widgets (the button's click sound) play through it. Empty while none is installed, in
// which case nothing is played. Main thread only.
using PlaySoundFunction = std::function<void(const std::string& soundName)>;

extern PlaySoundFunction playSoundHook;

// Calls the installed hook with the name; nothing without a hook or with an empty name.
void playSoundThroughHook(const std::string& soundName);

} // namespace ostrel
