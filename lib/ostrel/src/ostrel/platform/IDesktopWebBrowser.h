#pragma once

#include "ostrel/util/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// A rectangle (left, top, right, bottom) in client coordinates of a window.
struct HostRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const HostRect&) const = default;
};

// A web page shown inside the game window (sign-in pages, ads pages). Callers set the
// callbacks of the implementation before open(); navigate and invokeScript act only
// once the page view is ready; the page becomes visible on show().
class IDesktopWebBrowser {
public:
    virtual ~IDesktopWebBrowser() = default;
    // `parentWindow` is the native handle of the game window (its X11 id here).
    virtual Error open(uintptr_t parentWindow, const HostRect& rect, bool lockInput, int placement) = 0;
    virtual Error navigate(const std::string& url) = 0;
    virtual void close() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isNetworkAvailable() = 0;
    // Calls a function of the page with string arguments; its result is dropped.
    virtual void invokeScript(const std::string& function, const std::vector<std::string>& arguments) = 0;
};

} // namespace ostrel
