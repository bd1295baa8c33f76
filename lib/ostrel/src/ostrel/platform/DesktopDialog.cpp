#include "ostrel/platform/DesktopDialog.h"

#include "ostrel/platform/GameWindow.h"
#include "ostrel/platform/GtkRuntime.h"

#include <GLFW/glfw3.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace ostrel {

DesktopDialog::DesktopDialog(std::string title, int width, int height)
    : _title(std::move(title))
    , _width(width)
    , _height(height)
{
}

DesktopDialog::~DesktopDialog()
{
    if (_dialog)
        gtk_widget_destroy(_dialog);
}

int DesktopDialog::keyPressed(GtkWidget*, void* rawEvent, void* self)
{
    const auto* event = static_cast<GdkEventKey*>(rawEvent);
    auto* dialog = static_cast<DesktopDialog*>(self);
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        dialog->onCommand(1);
        return TRUE;
    case GDK_KEY_Escape:
        dialog->onCommand(2);
        return TRUE;
    default:
        return FALSE;
    }
}

int DesktopDialog::deleteRequested(GtkWidget*, void*, void* self)
{
    static_cast<DesktopDialog*>(self)->onCommand(2);
    return TRUE; // the dialog ends only through end()
}

void DesktopDialog::end(int result)
{
    if (_dialog)
        gtk_dialog_response(GTK_DIALOG(_dialog), result);
}

int DesktopDialog::run()
{
    GLFWwindow* parent = findGameWindow();
    if (!parent || !GtkRuntime::ensure())
        return 0;

    _dialog = gtk_dialog_new();
    GtkWindow* window = GTK_WINDOW(_dialog);
    gtk_window_set_title(window, _title.c_str());
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_deletable(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_default_size(window, _width * 7 / 4, _height * 8 / 5);

    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(_dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 10);
    gtk_box_set_spacing(GTK_BOX(content), 10);
    onInit(_dialog, content);
    g_signal_connect(_dialog, "key-press-event", G_CALLBACK(keyPressed), this);
    g_signal_connect(_dialog, "delete-event", G_CALLBACK(deleteRequested), this);

    // Transient for the game window, so that it stays above it, centred on it.
    gtk_widget_show_all(content);
    gtk_widget_realize(_dialog);
    GdkDisplay* display = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(display)) {
        if (GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, gameWindowX11Id())) {
            gdk_window_set_transient_for(gtk_widget_get_window(_dialog), owner);
            g_object_unref(owner);
        }
    }
    int left = 0;
    int top = 0;
    int ownerWidth = 0;
    int ownerHeight = 0;
    glfwGetWindowPos(parent, &left, &top);
    glfwGetWindowSize(parent, &ownerWidth, &ownerHeight);
    GtkRequisition size {};
    gtk_widget_get_preferred_size(_dialog, nullptr, &size);
    const int width = std::max(size.width, _width * 7 / 4);
    const int height = std::max(size.height, _height * 8 / 5);
    gtk_window_move(window, left + (ownerWidth - width) / 2, top + (ownerHeight - height) / 2);

    const int response = gtk_dialog_run(GTK_DIALOG(_dialog));
    gtk_widget_destroy(_dialog);
    _dialog = nullptr;
    GtkRuntime::pump();
    return response > 0 ? response : 0;
}

} // namespace ostrel
