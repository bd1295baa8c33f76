#pragma once

namespace ostrel {

// GTK for the desktop build's native dialogs and web view, on the X11 display the
// game window uses. GTK is initialised on first use by the thread that asks (the
// main thread); every later call must come from that thread.
class GtkRuntime {
public:
    // Initialises GTK once; false when no display can be opened (then nothing GTK may
    // be used) or when called from another thread than the first caller.
    static bool ensure();
    // Runs every pending GTK event without blocking; the frame loop calls it once per
    // frame while a web view is open.
    static void pump();
};

} // namespace ostrel
