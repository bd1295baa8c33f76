#pragma once

#include "kiln/base/EventKeyboard.h"
#include "kiln/base/Ref.h"

#include <functional>

namespace kiln {
class EventListenerKeyboard;
}

namespace cvmvc {

// Turns one key of the keyboard (the platform's back key) into a callback: a keyboard
// listener registered with the director's event dispatcher at a fixed priority, which
// runs the callback when the key is released. Owned by the application shell as a
// reference-counted object; `disable` switches the listener off and takes it out of the
// dispatcher, and destruction does the same. Main thread only.
class BackKeyListener : public kiln::Ref {
public:
    static constexpr int DEFAULT_PRIORITY = 1;

    // A listener registered and enabled, or null when the dispatcher refused it.
    static BackKeyListener* create(kiln::EventKeyboard::KeyCode key, std::function<void()> callback,
        int fixedPriority = DEFAULT_PRIORITY);

    ~BackKeyListener() override;

    // Replaces the callback; the old one is released.
    void setBackKeyCallback(std::function<void()> callback);
    // Switches the keyboard listener off and removes it from the dispatcher; the key then
    // reaches nothing. Doing it again does nothing.
    void disable();

    kiln::EventKeyboard::KeyCode getKey() const { return key; }
    kiln::EventListenerKeyboard* getKeyboardListener() const { return keyboardListener; }

private:
    BackKeyListener(kiln::EventKeyboard::KeyCode key, std::function<void()> callback);
    bool init(int fixedPriority);
    void onKeyReleased(kiln::EventKeyboard::KeyCode code);

    kiln::EventKeyboard::KeyCode key;
    std::function<void()> callback;
    kiln::EventListenerKeyboard* keyboardListener = nullptr;
};

} // namespace cvmvc
