#pragma once

#include "ostrel/platform/DesktopDialog.h"

#include <string>

namespace ostrel {

// The alert's dialog (256 x 80 dialog units, grown to its message): a word-wrapped
// message, an optional text field and up to two buttons, accept (command 1, the
// default) then cancel (command 2), on the bottom right. A command ends the dialog
// only when its button exists, so Enter closes it only through an accept button and
// Escape only through a cancel button. An alert with neither label gets a single
// accept button "OK": otherwise nothing could ever close it. Main thread only.
class AlertViewDialog : public DesktopDialog {
public:
    AlertViewDialog(const std::string& title, const std::string& message, const std::string& acceptLabel,
        const std::string& cancelLabel, bool withInput);

    const std::string& inputText() const { return _inputText; }
    const std::string& acceptLabel() const { return _acceptLabel; }
    const std::string& cancelLabel() const { return _cancelLabel; }
    bool onCommand(int command) override;

protected:
    void onInit(GtkWidget* dialog, GtkWidget* content) override;

private:
    static void buttonClicked(GtkWidget* button, void* self);

    std::string _acceptLabel;
    std::string _cancelLabel;
    std::string _message;
    std::string _inputText;
    GtkWidget* _edit = nullptr;
    bool _withInput;
};

} // namespace ostrel
