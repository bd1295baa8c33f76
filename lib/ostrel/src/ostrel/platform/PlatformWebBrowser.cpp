#include "ostrel/platform/PlatformWebBrowser.h"

#include "ostrel/platform/GtkRuntime.h"
#include "ostrel/platform/InputLock.h"
#include "ostrel/platform/PlatformNetworkInfo.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <openssl/rand.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>

namespace ostrel {

namespace {

constexpr const char* errorDomain = "Win32WebBrowser";
constexpr const char* notifyChannel = "ostrelNotify";

// Gives pages the window.external.notify(value) of the platform the sign-in and ads
// pages were written for; top frame only. Every frame can reach the message handler
// itself, so the top frame's messages carry a secret made for this page load (placed
// where SECRET stands), which no other frame can read.
constexpr const char* notifyShimHead = "(function () {\n    var secret = \"";
constexpr const char* notifyShimTail = R"js(";
    var post = function (value) { window.webkit.messageHandlers.ostrelNotify.postMessage(secret + String(value)); };
    try { if (!window.external) { window.external = {}; } window.external.notify = post; } catch (e) {}
    if (!window.external || window.external.notify !== post) {
        try { Object.defineProperty(window, "external", { value: { notify: post }, configurable: true }); } catch (e) {}
    }
})();)js";

// 32 hexadecimal digits from the system's random source.
std::string makePageSecret()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    static const char* digits = "0123456789abcdef";
    std::string secret;
    for (unsigned char byte : bytes) {
        secret += digits[byte >> 4];
        secret += digits[byte & 15];
    }
    return secret;
}

// "scheme://host[:port]" of a URL; "" when it has no host.
std::string originOf(const std::string& url)
{
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string origin;
    if (const char* host = g_uri_get_host(uri)) {
        origin = std::string(g_uri_get_scheme(uri)) + "://" + host;
        if (g_uri_get_port(uri) > 0)
            origin += ":" + std::to_string(g_uri_get_port(uri));
    }
    g_uri_unref(uri);
    return origin;
}

// A JavaScript string literal of `text`.
std::string scriptString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '<': // never closes a surrounding script element
            out += "\\x3c";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

// One open page: the host window, its web view and the callbacks the browser forwards.
struct WebBrowserHost {
    std::function<void(bool)> onClose;
    std::function<void()> onReady;
    std::function<void(const std::string&)> onNavigationCompleted;
    std::function<void(std::string)> onScriptNotify;
    guint creation = 0; // pending hand-over of the created view
    uintptr_t parentWindow = 0;
    GtkWidget* window = nullptr;
    WebKitUserContentManager* contentManager = nullptr;
    WebKitWebView* pendingControl = nullptr;
    WebKitWebView* control = nullptr;
    bool lockInputWhenShown = false;
    bool inputLocked = false;
    bool lastLoadFailed = false;
    std::vector<std::string> allowedOrigins;
    std::string navigatedOrigin;
    std::string pageSecret;

    ~WebBrowserHost() { destroyWindow(); }

    void destroyWindow()
    {
        if (creation) {
            g_source_remove(creation);
            creation = 0;
        }
        if (contentManager) {
            g_signal_handlers_disconnect_by_data(contentManager, this);
            g_object_unref(contentManager);
            contentManager = nullptr;
        }
        if (control || pendingControl)
            g_signal_handlers_disconnect_by_data(control ? control : pendingControl, this);
        control = nullptr;
        pendingControl = nullptr;
        if (window) {
            g_signal_handlers_disconnect_by_data(window, this);
            gtk_widget_destroy(window);
            window = nullptr;
        }
    }

    // Takes the page down, then reports the close. The report comes last and through a
    // copy of the callback, so that an owner may destroy the browser from it.
    void closeHost(bool byUser)
    {
        const bool wasOpen = window != nullptr;
        destroyWindow();
        if (wasOpen && onClose) {
            const std::function<void(bool)> callback = onClose;
            callback(byUser);
        }
    }

    bool originAllowed(const std::string& origin) const
    {
        if (origin.empty())
            return false;
        if (allowedOrigins.empty())
            return origin == navigatedOrigin;
        return std::find(allowedOrigins.begin(), allowedOrigins.end(), origin) != allowedOrigins.end();
    }

    static gboolean becomeReady(gpointer self)
    {
        auto* host = static_cast<WebBrowserHost*>(self);
        host->creation = 0;
        host->control = host->pendingControl;
        host->pendingControl = nullptr;
        if (host->onReady)
            host->onReady();
        return G_SOURCE_REMOVE;
    }

    static gboolean deleteRequested(GtkWidget*, GdkEvent*, gpointer self)
    {
        static_cast<WebBrowserHost*>(self)->closeHost(true);
        return TRUE;
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
    {
        auto* host = static_cast<WebBrowserHost*>(self);
        if (event == WEBKIT_LOAD_STARTED)
            host->lastLoadFailed = false;
        if (event != WEBKIT_LOAD_FINISHED)
            return;
        if (host->lastLoadFailed) {
            host->lastLoadFailed = false;
            return;
        }
        const char* uri = webkit_web_view_get_uri(view);
        if (host->onNavigationCompleted)
            host->onNavigationCompleted(uri ? uri : "");
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer self)
    {
        auto* host = static_cast<WebBrowserHost*>(self);
        // A navigation replaced by another one is not a failure of the page.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            return FALSE;
        host->lastLoadFailed = true;
        if (host->onNavigationCompleted)
            host->onNavigationCompleted("");
        return TRUE; // no built-in error page: the owner decides what to show
    }

    // Puts a fresh secret into the top frame's script, for the pages loaded from now on.
    void installNotifyShim()
    {
        if (!contentManager)
            return;
        pageSecret = makePageSecret();
        const std::string source = std::string(notifyShimHead) + pageSecret + notifyShimTail;
        webkit_user_content_manager_remove_all_scripts(contentManager);
        WebKitUserScript* script
            = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(contentManager, script);
        webkit_user_script_unref(script);
    }

    static void scriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self)
    {
        auto* host = static_cast<WebBrowserHost*>(self);
        WebKitWebView* view = host->control ? host->control : host->pendingControl;
        const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
        const std::string origin = originOf(uri ? uri : "");
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        char* text = jsc_value_to_string(value);
        const std::string message = text ? text : "";
        g_free(text);
        std::string notified;
        if (!acceptNotification(message, host->pageSecret, host->originAllowed(origin), notified)) {
            std::fprintf(stderr, "[W] [PlatformWebBrowser] notification from %s ignored\n", origin.c_str());
            return;
        }
        if (host->onScriptNotify)
            host->onScriptNotify(std::move(notified));
    }

    // Creates the page view inside the host window; it is handed over (onReady) on the
    // next turn of the main loop, as the platform's asynchronous creation did.
    Error startWebView()
    {
        contentManager = webkit_user_content_manager_new();
        installNotifyShim();
        if (!webkit_user_content_manager_register_script_message_handler(contentManager, notifyChannel))
            return Error("Cannot register the page notification channel", 6, errorDomain);
        g_signal_connect(
            contentManager, "script-message-received::ostrelNotify", G_CALLBACK(scriptMessage), this);

        GtkWidget* view = webkit_web_view_new_with_user_content_manager(contentManager);
        WebKitWebView* webView = WEBKIT_WEB_VIEW(view);
        WebKitSettings* settings = webkit_web_view_get_settings(webView);
        webkit_settings_set_enable_javascript(settings, TRUE);
        WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(webView);
        if (data)
            webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
        g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this);
        gtk_container_add(GTK_CONTAINER(window), view);
        pendingControl = webView;
        creation = g_idle_add(becomeReady, this);
        return {};
    }
};

HostRect computeHostRect(int placement, const HostRect& given, const HostRect& client, int margin)
{
    switch (placement) {
    case 0:
        return given;
    case 1:
        return client;
    case 2:
        return { client.left + margin, client.top + margin, client.right - margin, client.bottom - margin };
    case 3: {
        const int width = given.right - given.left;
        const int height = given.bottom - given.top;
        const int left = (client.right - client.left - width) / 2;
        const int top = (client.bottom - client.top - height) / 2;
        return { left, top, left + width, top + height };
    }
    default:
        return {};
    }
}

bool acceptNotification(
    const std::string& message, const std::string& secret, bool topOriginAllowed, std::string& value)
{
    if (!topOriginAllowed || secret.empty() || message.size() < secret.size())
        return false;
    // Compared in full, whatever the first difference, so timing tells nothing.
    unsigned char difference = 0;
    for (size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(message[i] ^ secret[i]);
    if (difference != 0)
        return false;
    value = message.substr(secret.size());
    return true;
}

bool isScriptFunctionName(const std::string& name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    bool segmentStart = true;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (segmentStart)
                return false;
            segmentStart = true;
        } else if (letter || (digit && !segmentStart)) {
            segmentStart = false;
        } else {
            return false;
        }
    }
    return true;
}

PlatformWebBrowser::PlatformWebBrowser()
    : PlatformWebBrowser([] {
        const int reachability = PlatformNetworkInfo().getReachability();
        return reachability == ReachableViaWiFi || reachability == ReachableViaWWAN;
    })
{
}

PlatformWebBrowser::PlatformWebBrowser(NetworkCheck networkCheck)
    : _networkCheck(std::move(networkCheck))
    , _host(std::make_unique<WebBrowserHost>())
{
    _host->onClose = [this](bool byUser) {
        unschedule(_pumpKey);
        if (_host->inputLocked) {
            _host->inputLocked = false;
            unblockInput();
        }
        if (onClose) {
            const std::function<void(bool)> callback = onClose;
            callback(byUser);
        }
    };
    _host->onReady = [this] {
        if (onReady)
            onReady();
    };
    _host->onNavigationCompleted = [this](const std::string& url) {
        if (onNavigationCompleted)
            onNavigationCompleted(url);
    };
    _host->onScriptNotify = [this](std::string value) {
        if (onScriptNotify)
            onScriptNotify(std::move(value));
    };
}

PlatformWebBrowser::~PlatformWebBrowser()
{
    _host->closeHost(false);
}

bool PlatformWebBrowser::isNetworkAvailable()
{
    return _networkCheck && _networkCheck();
}

Error PlatformWebBrowser::open(uintptr_t parentWindow, const HostRect& rect, bool lockInput, int placement)
{
    if (parentWindow == 0)
        return Error("Invalid window handle. Are you on mobile?", 2, errorDomain);
    if (!isNetworkAvailable())
        return Error("No network connection", 0, errorDomain);
    if (_host->window)
        return Error("A host window is already open", 6, errorDomain);
    const Error failed("Failed to create host window.", 5, errorDomain);
    if (!GtkRuntime::ensure())
        return failed;
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display))
        return failed;
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(parentWindow));
    if (!parent)
        return failed;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    gdk_window_get_geometry(parent, &x, &y, &width, &height);
    gdk_window_get_origin(parent, &originX, &originY);
    const HostRect placed = computeHostRect(placement, rect, HostRect { 0, 0, width, height }, margin);

    _host->destroyWindow(); // a creation left pending by an earlier close
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(
        GTK_WINDOW(window), std::max(1, placed.right - placed.left), std::max(1, placed.bottom - placed.top));
    gtk_window_move(GTK_WINDOW(window), originX + placed.left, originY + placed.top);
    gtk_widget_realize(window);
    gdk_window_set_transient_for(gtk_widget_get_window(window), parent);
    g_object_unref(parent);
    g_signal_connect(window, "delete-event", G_CALLBACK(WebBrowserHost::deleteRequested), _host.get());
    _host->window = window;

    if (Error error = _host->startWebView()) {
        _host->destroyWindow();
        return error;
    }
    _host->parentWindow = parentWindow;
    _host->lockInputWhenShown = lockInput;
    rescheduleNow(_pumpKey, [](float) { GtkRuntime::pump(); });
    return {};
}

Error PlatformWebBrowser::navigate(const std::string& url)
{
    GError* parseError = nullptr;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, &parseError);
    if (!uri) {
        Error error(parseError ? parseError->message : "Invalid URL", 1, errorDomain);
        g_clear_error(&parseError);
        return error;
    }
    g_uri_unref(uri);
    if (!_host->control)
        return Error("WebView was not initialized.", 3, errorDomain);
    _host->navigatedOrigin = originOf(url);
    _host->installNotifyShim();
    webkit_web_view_load_uri(_host->control, url.c_str());
    return {};
}

void PlatformWebBrowser::close()
{
    _host->closeHost(false);
}

void PlatformWebBrowser::show()
{
    if (!_host->window)
        return;
    if (_host->lockInputWhenShown && !_host->inputLocked) {
        blockInput();
        _host->inputLocked = true;
    }
    gtk_widget_show_all(_host->window);
}

void PlatformWebBrowser::hide()
{
    if (!_host->window)
        return;
    if (_host->inputLocked) {
        unblockInput();
        _host->inputLocked = false;
    }
    gtk_widget_hide(_host->window);
}

void PlatformWebBrowser::invokeScript(const std::string& function, const std::vector<std::string>& arguments)
{
    if (!_host->control)
        return;
    if (!isScriptFunctionName(function)) {
        std::fprintf(stderr, "[W] [PlatformWebBrowser::invokeScript] refused function name \"%s\"\n",
            function.c_str());
        return;
    }
    std::string script = function + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        script += (i ? "," : "") + scriptString(arguments[i]);
    script += ");";
    webkit_web_view_evaluate_javascript(
        _host->control, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PlatformWebBrowser::setAllowedNotifyOrigins(std::vector<std::string> origins)
{
    _host->allowedOrigins = std::move(origins);
}

} // namespace ostrel
