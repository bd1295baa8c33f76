// The alert dialog on a real GTK display (Xvfb), driven from the dialog's own nested
// main loop: keys and clicks are sent to the dialog the way the window system would.
#include "ostrel/platform/GameWindow.h"
#include "ostrel/platform/GtkRuntime.h"
#include "ostrel/platform/PlatformAlertView.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

using namespace ostrel;
using brimvale::test::GlTestContext;

// Steps run one per main-loop turn against the open dialog. A watchdog ends a dialog that
// a broken step would leave open, so a fault fails the test instead of hanging it; it is
// generous because a loaded machine can take seconds to map a window under Xvfb.
class DialogDriver {
public:
    using Step = std::function<void(GtkWidget* dialog)>;

    explicit DialogDriver(std::vector<Step> steps)
        : _steps(steps.begin(), steps.end())
    {
        _idle = g_timeout_add(5, &DialogDriver::tick, this);
        _watchdog = g_timeout_add(30000, &DialogDriver::expire, this);
    }
    ~DialogDriver()
    {
        if (_idle)
            g_source_remove(_idle);
        if (_watchdog)
            g_source_remove(_watchdog);
    }
    bool finishedSteps() const { return _steps.empty(); }

private:
    static GtkWidget* openDialog()
    {
        GtkWidget* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
                found = GTK_WIDGET(item->data);
        }
        g_list_free(windows);
        return found;
    }
    static gboolean tick(gpointer self)
    {
        auto* driver = static_cast<DialogDriver*>(self);
        GtkWidget* dialog = openDialog();
        if (!dialog || driver->_steps.empty())
            return G_SOURCE_CONTINUE;
        Step step = driver->_steps.front();
        driver->_steps.pop_front();
        step(dialog);
        return G_SOURCE_CONTINUE;
    }
    static gboolean expire(gpointer self)
    {
        auto* driver = static_cast<DialogDriver*>(self);
        driver->_watchdog = 0;
        ADD_FAILURE() << "dialog still open after 30 s";
        if (GtkWidget* dialog = openDialog())
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_NONE);
        return G_SOURCE_REMOVE;
    }

    std::deque<Step> _steps;
    guint _idle = 0;
    guint _watchdog = 0;
};

void pressKey(GtkWidget* dialog, guint key)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
    event->key.keyval = key;
    event->key.send_event = TRUE;
    gboolean handled = FALSE;
    g_signal_emit_by_name(dialog, "key-press-event", event, &handled);
    gdk_event_free(event);
}

void collectButtons(GtkWidget* widget, std::vector<GtkWidget*>& out)
{
    if (GTK_IS_BUTTON(widget)) {
        out.push_back(widget);
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item; item = item->next)
            collectButtons(GTK_WIDGET(item->data), out);
        g_list_free(children);
    }
}

std::vector<std::string> buttonLabels(GtkWidget* dialog)
{
    std::vector<GtkWidget*> buttons;
    collectButtons(dialog, buttons);
    std::vector<std::string> labels;
    for (GtkWidget* button : buttons)
        labels.push_back(gtk_button_get_label(GTK_BUTTON(button)));
    return labels;
}

void clickButton(GtkWidget* dialog, const std::string& label)
{
    std::vector<GtkWidget*> buttons;
    collectButtons(dialog, buttons);
    for (GtkWidget* button : buttons) {
        if (label == gtk_button_get_label(GTK_BUTTON(button))) {
            gtk_button_clicked(GTK_BUTTON(button));
            return;
        }
    }
    ADD_FAILURE() << "no button " << label;
}

GtkWidget* findEntry(GtkWidget* widget)
{
    if (GTK_IS_ENTRY(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item && !found; item = item->next)
            found = findEntry(GTK_WIDGET(item->data));
        g_list_free(children);
    }
    return found;
}

struct Outcome {
    int calls = 0;
    bool accepted = false;
    std::string text;
};

class AlertView : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::ensure());
        ASSERT_TRUE(GtkRuntime::ensure());
        setGameWindow(GlTestContext::window());
    }
    void TearDown() override { setGameWindow(nullptr); }

    Outcome show(PlatformAlertView& alert, std::vector<DialogDriver::Step> steps)
    {
        Outcome outcome;
        DialogDriver driver(std::move(steps));
        alert.show([&](bool accepted, const std::string& text) {
            ++outcome.calls;
            outcome.accepted = accepted;
            outcome.text = text;
        });
        EXPECT_TRUE(driver.finishedSteps());
        return outcome;
    }
};

TEST_F(AlertView, AcceptOnlyIgnoresEscapeAndClosesOnEnter)
{
    PlatformAlertView alert;
    alert.setTitle("Update").setMessage("A new version is available.").setAcceptButton("Update");
    bool stillOpen = false;
    const Outcome outcome = show(alert,
        { [](GtkWidget* dialog) {
             EXPECT_EQ(buttonLabels(dialog), std::vector<std::string> { "Update" });
             EXPECT_EQ(findEntry(dialog), nullptr);
             EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Update");
             EXPECT_FALSE(gtk_window_get_deletable(GTK_WINDOW(dialog)));
             pressKey(dialog, GDK_KEY_Escape);
         },
            [&](GtkWidget* dialog) {
                stillOpen = true;
                pressKey(dialog, GDK_KEY_Return);
            } });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.text, "");
}

TEST_F(AlertView, CancelOnlyIgnoresEnterAndWindowCloseClosesAsCancel)
{
    PlatformAlertView alert;
    alert.setMessage("Connection lost.").setCancelButton("Close");
    bool stillOpen = false;
    const Outcome outcome = show(alert,
        { [](GtkWidget* dialog) { pressKey(dialog, GDK_KEY_Return); },
            [&](GtkWidget* dialog) {
                stillOpen = true;
                GdkEvent* event = gdk_event_new(GDK_DELETE);
                event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
                gboolean handled = FALSE;
                g_signal_emit_by_name(dialog, "delete-event", event, &handled);
                gdk_event_free(event);
            } });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.accepted);
}

TEST_F(AlertView, TextFieldIsReturnedWithEitherButton)
{
    for (const auto& [button, accepted] : { std::pair { "Send", true }, std::pair { "Cancel", false } }) {
        PlatformAlertView alert;
        alert.setTitle("Name")
            .setMessage("Choose a name")
            .setAcceptButton("Send")
            .setCancelButton("Cancel")
            .setInput(1);
        const std::string pressed = button;
        const Outcome outcome = show(alert, { [&](GtkWidget* dialog) {
            EXPECT_EQ(buttonLabels(dialog), (std::vector<std::string> { "Send", "Cancel" }));
            GtkWidget* entry = findEntry(dialog);
            ASSERT_NE(entry, nullptr);
            gtk_entry_set_text(GTK_ENTRY(entry), "Drakon ñ");
            clickButton(dialog, pressed);
        } });
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.accepted, accepted) << pressed;
        EXPECT_EQ(outcome.text, "Drakon ñ");
    }
}

TEST_F(AlertView, AlertWithoutLabelsGetsAnOkButton)
{
    PlatformAlertView alert;
    alert.setMessage("Nothing to choose");
    const Outcome outcome = show(alert, { [](GtkWidget* dialog) {
        EXPECT_EQ(buttonLabels(dialog), std::vector<std::string> { "OK" });
        pressKey(dialog, GDK_KEY_KP_Enter);
    } });
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.accepted);
}

TEST_F(AlertView, WithoutGameWindowNothingIsShown)
{
    setGameWindow(nullptr);
    PlatformAlertView alert;
    alert.setMessage("hidden").setAcceptButton("OK").setInput(1);
    int calls = 0;
    bool accepted = true;
    std::string text = "x";
    alert.show([&](bool a, const std::string& t) {
        ++calls;
        accepted = a;
        text = t;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(text, "");
}

} // namespace
