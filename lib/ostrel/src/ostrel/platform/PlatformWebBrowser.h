#pragma once

#include "ostrel/dispatch/SchedulerKey.h"
#include "ostrel/platform/IDesktopWebBrowser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

struct WebBrowserHost;

// The host rectangle for a placement: 0 the given rectangle, 1 the whole client area,
// 2 the client area less `margin` on every side, 3 the given size centred in the
// client area; any other placement gives (0, 0, 0, 0).
HostRect computeHostRect(int placement, const HostRect& given, const HostRect& client, int margin);

// Whether `name` is a plain function path such as "app.onLogin" (letters, digits,
// "_", "$" and dots), so that invokeScript can never run anything but a call.
bool isScriptFunctionName(const std::string& name);

// Decides whether a message that reached the page's notification handler is a
// notification: only when the top page's origin is allowed and the message starts with
// the secret made for this page load, which only the top frame's script holds. Sets
// `value` to the rest of the message when accepted.
bool acceptNotification(
    const std::string& message, const std::string& secret, bool topOriginAllowed, std::string& value);

// The desktop web view: a WebKitGTK page in an undecorated window placed over the game
// window (transient for it) by computeHostRect. The page's window.external.notify(v)
// reaches onScriptNotify, but only from the top frame of a page of the allowed origins
// (by default the origin of the last URL given to navigate): frames inside the page,
// whatever their origin, are not heard. TLS certificates are always verified. GTK work
// happens when GtkRuntime is pumped: once per frame through the global scheduler while
// a page is open. Errors are in the domain
// "Win32WebBrowser" with the codes the backend's callers know. Main thread only.
class PlatformWebBrowser : public IDesktopWebBrowser {
public:
    using NetworkCheck = std::function<bool()>;

    // Checks the network with PlatformNetworkInfo (reachability 1 or 2).
    PlatformWebBrowser();
    explicit PlatformWebBrowser(NetworkCheck networkCheck);
    ~PlatformWebBrowser() override;
    PlatformWebBrowser(const PlatformWebBrowser&) = delete;
    PlatformWebBrowser& operator=(const PlatformWebBrowser&) = delete;

    Error open(uintptr_t parentWindow, const HostRect& rect, bool lockInput, int placement) override;
    Error navigate(const std::string& url) override;
    void close() override;
    void show() override;
    void hide() override;
    bool isNetworkAvailable() override;
    void invokeScript(const std::string& function, const std::vector<std::string>& arguments) override;

    // Origins ("https://host[:port]") whose pages may notify. Empty: the origin of
    // the last navigated URL.
    void setAllowedNotifyOrigins(std::vector<std::string> origins);

    // True when the user closed the window; false for close().
    std::function<void(bool byUser)> onClose;
    std::function<void()> onReady;
    // The loaded page's URL, or "" when the navigation failed.
    std::function<void(const std::string& url)> onNavigationCompleted;
    std::function<void(std::string value)> onScriptNotify;

    static constexpr int margin = 50;

private:
    NetworkCheck _networkCheck;
    // Pumps GTK once per frame through the global scheduler while a page is open.
    SchedulerKey _pumpKey { "webBrowserGtkPump" };
    std::unique_ptr<WebBrowserHost> _host;
};

} // namespace ostrel
