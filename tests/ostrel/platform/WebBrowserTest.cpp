// The embedded web view with a real WebKitGTK on Xvfb, loading pages from a local HTTP
// server started by the test (python3 -m http.server on 127.0.0.1, an ephemeral port).
#include "ostrel/platform/GameWindow.h"
#include "ostrel/platform/GtkRuntime.h"
#include "ostrel/platform/InputLock.h"
#include "ostrel/platform/PlatformWebBrowser.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ostrel;
using brimvale::test::GlTestContext;

// python3's HTTP server serving the web view fixtures; stopped by the destructor.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::string& folder)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            execlp("python3", "python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                folder.c_str(), "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        _output = out[0];
        const size_t at = line.find(" port ");
        if (at != std::string::npos)
            _port = std::atoi(line.c_str() + at + 6);
    }
    ~LocalHttpServer()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        if (_output >= 0)
            close(_output);
    }
    int port() const { return _port; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    pid_t _pid = -1;
    int _output = -1;
    int _port = 0;
};

// A loopback port nobody listens on.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Pumps GTK until `done` holds or the time is up (the page loads in WebKit's own
// processes, so the test waits on events, not on a fixed delay).
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        usleep(1000);
    }
    return true;
}

GtkWidget* hostWindow()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_WINDOW(window) && !GTK_IS_DIALOG(window) && gtk_widget_get_realized(window)
            && GTK_IS_BIN(window) && gtk_bin_get_child(GTK_BIN(window)))
            found = window;
    }
    g_list_free(windows);
    return found;
}

class WebBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::ensure());
        ASSERT_TRUE(GtkRuntime::ensure());
        setGameWindow(GlTestContext::window());
        parent = gameWindowX11Id();
        ASSERT_NE(parent, 0u);
    }
    void TearDown() override { setGameWindow(nullptr); }

    static std::unique_ptr<PlatformWebBrowser> makeBrowser(bool network = true)
    {
        return std::make_unique<PlatformWebBrowser>([network] { return network; });
    }

    uintptr_t parent = 0;
};

TEST_F(WebBrowser, HostRectPlacementTable)
{
    const HostRect client { 0, 0, 800, 600 };
    const HostRect given { 10, 20, 410, 420 };
    EXPECT_EQ(computeHostRect(0, given, client, 50), given);
    EXPECT_EQ(computeHostRect(1, given, client, 50), client);
    EXPECT_EQ(computeHostRect(2, given, client, 50), (HostRect { 50, 50, 750, 550 }));
    EXPECT_EQ(computeHostRect(3, HostRect { 0, 0, 400, 400 }, client, 50), (HostRect { 200, 100, 600, 500 }));
    EXPECT_EQ(computeHostRect(3, HostRect { 0, 0, 401, 401 }, client, 50), (HostRect { 199, 99, 600, 500 }));
    EXPECT_EQ(computeHostRect(4, given, client, 50), HostRect {});
    EXPECT_EQ(computeHostRect(-1, given, client, 50), HostRect {});
}

TEST_F(WebBrowser, OpenAndNavigateErrors)
{
    auto offline = makeBrowser(false);
    Error error = offline->open(0, { 0, 0, 400, 400 }, true, 2);
    EXPECT_EQ(error.getCode(), 2);
    EXPECT_EQ(error.getMessage(), "Invalid window handle. Are you on mobile?");
    EXPECT_EQ(error.getDomain(), "Win32WebBrowser");
    error = offline->open(parent, { 0, 0, 400, 400 }, true, 2);
    EXPECT_TRUE(error.isError());
    EXPECT_EQ(error.getCode(), 0);
    EXPECT_EQ(error.getMessage(), "No network connection");

    auto browser = makeBrowser();
    EXPECT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, true, 2).isError());
    // Before the view is ready.
    error = browser->navigate("http://127.0.0.1/");
    EXPECT_EQ(error.getCode(), 3);
    EXPECT_EQ(error.getMessage(), "WebView was not initialized.");
    error = browser->navigate("not a url");
    EXPECT_EQ(error.getCode(), 1);
    EXPECT_FALSE(error.getMessage().empty());

    error = browser->open(parent, { 0, 0, 400, 400 }, true, 2);
    EXPECT_EQ(error.getCode(), 6);
    EXPECT_EQ(error.getMessage(), "A host window is already open");
    // The first host is kept and still becomes ready.
    bool ready = false;
    browser->onReady = [&] { ready = true; };
    EXPECT_TRUE(pumpUntil([&] { return ready; }));

    auto badParent = makeBrowser();
    error = badParent->open(0x7ffffff, { 0, 0, 400, 400 }, true, 2);
    EXPECT_EQ(error.getCode(), 5);
    EXPECT_EQ(error.getMessage(), "Failed to create host window.");
}

TEST_F(WebBrowser, LocalPageNotifyAndNavigate)
{
    LocalHttpServer server(brimvale::test::fixturesDir() / "webview");
    ASSERT_GT(server.port(), 0);
    auto browser = makeBrowser();
    bool ready = false;
    std::vector<std::string> navigations;
    std::vector<std::string> notes;
    browser->onReady = [&] { ready = true; };
    browser->onNavigationCompleted = [&](const std::string& url) { navigations.push_back(url); };
    browser->onScriptNotify = [&](std::string value) { notes.push_back(value); };
    ASSERT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, true, 3).isError());
    browser->show();
    ASSERT_TRUE(pumpUntil([&] { return ready; }));

    const std::string page = server.url("/notify.html");
    ASSERT_FALSE(browser->navigate(page).isError());
    ASSERT_TRUE(pumpUntil([&] { return !navigations.empty() && !notes.empty(); }));
    EXPECT_EQ(navigations, std::vector<std::string> { page });
    EXPECT_EQ(notes, std::vector<std::string> { "hello from page" });

    // Arguments reach the page as string literals, quotes and all.
    browser->invokeScript("echo", { "say \"hi\"\n</script>", "\\" });
    ASSERT_TRUE(pumpUntil([&] { return notes.size() == 2; }));
    EXPECT_EQ(notes[1], "say \"hi\"\n</script>|\\");
    // Only a function name is accepted; anything else is never run.
    browser->invokeScript("echo(1,2);echo", { "a", "b" });
    browser->invokeScript("echo", { "after", "refusal" });
    ASSERT_TRUE(pumpUntil([&] { return notes.size() == 3; }));
    EXPECT_EQ(notes[2], "after|refusal");

    ASSERT_FALSE(browser->navigate("http://127.0.0.1:" + std::to_string(closedPort()) + "/").isError());
    ASSERT_TRUE(pumpUntil([&] { return navigations.size() == 2; }));
    EXPECT_EQ(navigations[1], "");
    browser->close();
}

TEST_F(WebBrowser, NotificationsFromOtherOriginsAreIgnored)
{
    LocalHttpServer server(brimvale::test::fixturesDir() / "webview");
    ASSERT_GT(server.port(), 0);
    auto browser = makeBrowser();
    browser->setAllowedNotifyOrigins({ "https://login.example.com" });
    bool ready = false;
    int navigations = 0;
    std::vector<std::string> notes;
    browser->onReady = [&] { ready = true; };
    browser->onNavigationCompleted = [&](const std::string&) { ++navigations; };
    browser->onScriptNotify = [&](std::string value) { notes.push_back(value); };
    ASSERT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, false, 1).isError());
    ASSERT_TRUE(pumpUntil([&] { return ready; }));
    ASSERT_FALSE(browser->navigate(server.url("/notify.html")).isError());
    ASSERT_TRUE(pumpUntil([&] { return navigations == 1; }));
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(notes.empty());
}

TEST_F(WebBrowser, FramesInsideAnAllowedPageCannotNotify)
{
    // Two servers: two origins. The page of the first embeds a frame of the second that
    // posts to the notification handler every way it can.
    LocalHttpServer page(brimvale::test::fixturesDir() / "webview");
    LocalHttpServer other(brimvale::test::fixturesDir() / "webview");
    ASSERT_GT(page.port(), 0);
    ASSERT_GT(other.port(), 0);
    auto browser = makeBrowser();
    bool ready = false;
    std::vector<std::string> notes;
    browser->onReady = [&] { ready = true; };
    browser->onScriptNotify = [&](std::string value) { notes.push_back(value); };
    ASSERT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, false, 1).isError());
    ASSERT_TRUE(pumpUntil([&] { return ready; }));
    ASSERT_FALSE(browser->navigate(page.url("/framed.html?") + other.url("/forger.html")).isError());
    ASSERT_TRUE(pumpUntil([&] { return !notes.empty(); }));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(notes, std::vector<std::string> { "top after frame" });
    browser->close();
}

TEST(WebBrowserNotifications, OnlyTheTopFramesSecretIsAccepted)
{
    const std::string secret = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string message;
        bool originAllowed;
        bool accepted;
        std::string value;
    };
    for (const Case& c : { Case { secret + "done", true, true, "done" }, Case { secret, true, true, "" },
             Case { secret + "done", false, false, "" }, Case { "forged", true, false, "" },
             Case { "1123456789abcdef0123456789abcdef"
                    "done",
                 true, false, "" },
             Case { secret.substr(0, 31), true, false, "" } }) {
        std::string value;
        EXPECT_EQ(acceptNotification(c.message, secret, c.originAllowed, value), c.accepted) << c.message;
        EXPECT_EQ(value, c.value) << c.message;
    }
    std::string value;
    EXPECT_FALSE(acceptNotification("anything", "", true, value)) << "no secret, no notification";
}

TEST_F(WebBrowser, InputLockAndCloseCallbacks)
{
    auto browser = makeBrowser();
    std::vector<bool> closes;
    browser->onClose = [&](bool byUser) { closes.push_back(byUser); };
    ASSERT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, true, 2).isError());
    browser->show();
    browser->show();
    EXPECT_EQ(inputLockCount(), 1);
    browser->hide();
    EXPECT_EQ(inputLockCount(), 0);
    browser->hide();
    EXPECT_EQ(inputLockCount(), 0);
    browser->show();
    EXPECT_EQ(inputLockCount(), 1);

    // The user closes the window: onClose(true) and the lock is released once.
    GtkWidget* window = hostWindow();
    ASSERT_NE(window, nullptr);
    gtk_window_close(GTK_WINDOW(window));
    pumpUntil([&] { return !closes.empty(); }, 5000);
    EXPECT_EQ(closes, std::vector<bool> { true });
    EXPECT_EQ(inputLockCount(), 0);
    browser->close();
    EXPECT_EQ(closes.size(), 1u);

    // Reopened: close() reports false, a second close() nothing.
    ASSERT_FALSE(browser->open(parent, { 0, 0, 400, 400 }, true, 2).isError());
    browser->show();
    browser->close();
    browser->close();
    EXPECT_EQ(closes, (std::vector<bool> { true, false }));
    EXPECT_EQ(inputLockCount(), 0);

    // An owner may destroy the browser from its close callback, even for the user's close.
    auto owned = makeBrowser();
    int ownedCloses = 0;
    owned->onClose = [&](bool) {
        ++ownedCloses;
        owned.reset();
    };
    ASSERT_FALSE(owned->open(parent, { 0, 0, 400, 400 }, true, 2).isError());
    owned->show();
    gtk_window_close(GTK_WINDOW(hostWindow()));
    pumpUntil([&] { return owned == nullptr; }, 5000);
    EXPECT_EQ(ownedCloses, 1);
    EXPECT_EQ(inputLockCount(), 0);

    // Without lockInput, show takes no lock; destroying an unopened browser calls nothing.
    auto free = makeBrowser();
    ASSERT_FALSE(free->open(parent, { 0, 0, 400, 400 }, false, 0).isError());
    free->show();
    EXPECT_EQ(inputLockCount(), 0);
    bool unopenedClosed = false;
    {
        auto unopened = makeBrowser();
        unopened->onClose = [&](bool) { unopenedClosed = true; };
    }
    EXPECT_FALSE(unopenedClosed);
}

} // namespace
