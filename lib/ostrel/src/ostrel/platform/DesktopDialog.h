#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace ostrel {

// The base of the desktop build's native dialogs: a modal GTK dialog, transient for
// and centred on the game window, without a close box. Subclasses lay out their
// controls in onInit and decide in onCommand which commands end the dialog. Enter
// sends command 1, Escape and the window manager's close command 2, as on the
// platform the game comes from. run() blocks the calling (main) thread in a nested
// GTK loop until the dialog ends. Main thread only; not re-entrant.
class DesktopDialog {
public:
    // Width and height in dialog units (about 1.75 and 1.6 pixels each).
    DesktopDialog(std::string title, int width, int height);
    virtual ~DesktopDialog();
    DesktopDialog(const DesktopDialog&) = delete;
    DesktopDialog& operator=(const DesktopDialog&) = delete;

    // Shows the dialog and answers the value it ended with; 0 when there is no game
    // window or no display (nothing is shown then).
    int run();

protected:
    // Adds the controls to `content` (a vertical box inside the dialog).
    virtual void onInit(GtkWidget* dialog, GtkWidget* content) = 0;
    // True when the command was handled (usually by calling end).
    virtual bool onCommand(int command) = 0;
    // Ends the dialog with `result`.
    void end(int result);

private:
    static int keyPressed(GtkWidget*, void* event, void* self);
    static int deleteRequested(GtkWidget*, void* event, void* self);

    std::string _title;
    int _width;
    int _height;
    GtkWidget* _dialog = nullptr;
};

} // namespace ostrel
