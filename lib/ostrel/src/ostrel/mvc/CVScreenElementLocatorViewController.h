#pragma once

#include "ostrel/mvc/TutorialSignals.h"
#include "ostrel/signal/SignalConnection.h"

#include "kiln/math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// Mixin of the view controllers that show elements the tutorial points at. While loaded
// a controller is connected to the tutorial's signals: it announces itself by name and
// answers where an element is (only rectangles of positive width are written, so the
// controller that knows the element wins whatever the connection order), flag and focus
// requests. The defaults answer nothing. Main thread.
class CVScreenElementLocatorViewController {
public:
    CVScreenElementLocatorViewController() = default;
    CVScreenElementLocatorViewController(const CVScreenElementLocatorViewController&) = delete;
    CVScreenElementLocatorViewController& operator=(const CVScreenElementLocatorViewController&) = delete;
    virtual ~CVScreenElementLocatorViewController();

    // Announces the locator (code 2) and connects the three answers; a second call
    // leaves only the new connections.
    virtual void connectTutorialSignals();
    virtual void disconnectTutorialSignals();
    // The element's rectangle in world coordinates; the zero rectangle when unknown.
    virtual kiln::Rect locateElement(int32_t type, const std::string& parameter);
    virtual void setElementFlag(int32_t type, const std::string& parameter, bool flag);
    virtual std::vector<FocusPoint> getFocusPoints(const std::string& name);
    virtual std::string getLocatorName();

    bool isConnectedToTutorial() const { return locateConnection.isConnected(); }

private:
    ScopedSignalConnection locateConnection;
    ScopedSignalConnection flagConnection;
    ScopedSignalConnection focusConnection;
};

} // namespace ostrel
