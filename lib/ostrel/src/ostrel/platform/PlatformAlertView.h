#pragma once

#include "ostrel/platform/IAlertView.h"

#include <string>

namespace ostrel {

// The desktop build's alert: a modal dialog over the game window (AlertViewDialog).
// show() blocks the main thread while the dialog is open and calls the callback once;
// without a game window or a display nothing is shown and the callback gets
// (false, ""). Main thread only.
class PlatformAlertView : public IAlertView {
public:
    PlatformAlertView& setMessage(const std::string& text) override;
    PlatformAlertView& setTitle(const std::string& text) override;
    PlatformAlertView& setAcceptButton(const std::string& label) override;
    PlatformAlertView& setCancelButton(const std::string& label) override;
    PlatformAlertView& setInput(int withInput) override;
    void show(Callback callback) override;

private:
    std::string _message;
    std::string _title;
    std::string _acceptLabel;
    std::string _cancelLabel;
    int _withInput = 0;
};

} // namespace ostrel
