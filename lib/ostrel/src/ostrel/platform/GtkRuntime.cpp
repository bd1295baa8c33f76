#include "ostrel/platform/GtkRuntime.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <thread>

namespace ostrel {
namespace {

struct GtkState {
    bool tried = false;
    bool ready = false;
    std::thread::id owner;
};

GtkState& state()
{
    static GtkState gtkState;
    return gtkState;
}

} // namespace

bool GtkRuntime::ensure()
{
    GtkState& gtk = state();
    if (!gtk.tried) {
        gtk.tried = true;
        gtk.owner = std::this_thread::get_id();
        // The game window is an X11 window; dialogs must live on the same server.
        gdk_set_allowed_backends("x11");
        gtk.ready = gtk_init_check(nullptr, nullptr);
        if (!gtk.ready)
            std::fprintf(stderr, "[E] [GtkRuntime::ensure] cannot open the display for dialogs\n");
    }
    return gtk.ready && gtk.owner == std::this_thread::get_id();
}

void GtkRuntime::pump()
{
    if (!state().ready || state().owner != std::this_thread::get_id())
        return;
    // Bounded so that a page that keeps posting work cannot hold the frame.
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) { }
}

} // namespace ostrel
