#pragma once

#include "ostrel/signal/Signal.h"

#include "kiln/math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// A point the tutorial may focus on; the meaning of the third value is set by the
// tutorial data.
struct FocusPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The tutorial's signals to the screens: the screens announce themselves, and the
// tutorial asks them where an element is, to enable or disable it, and for focus
// points. Process-wide; main thread only (signals are not thread-safe).
class TutorialSignals {
public:
    // The announcement code of a locator that connects.
    static constexpr int32_t kLocatorConnected = 2;

    static TutorialSignals& getInstance();

    // (code, locator name)
    Signal<int32_t, const std::string&> announceSignal;
    // (element type, parameter, rectangle to fill)
    Signal<int32_t, const std::string&, kiln::Rect&> locateSignal;
    // (element type, parameter, flag)
    Signal<int32_t, const std::string&, bool> flagSignal;
    // (focus name, list to fill)
    Signal<const std::string&, std::vector<FocusPoint>&> focusSignal;
};

} // namespace ostrel
