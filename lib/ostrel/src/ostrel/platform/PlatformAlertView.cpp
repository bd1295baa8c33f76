#include "ostrel/platform/PlatformAlertView.h"

#include "ostrel/platform/AlertViewDialog.h"

namespace ostrel {

PlatformAlertView& PlatformAlertView::setMessage(const std::string& text)
{
    _message = text;
    return *this;
}

PlatformAlertView& PlatformAlertView::setTitle(const std::string& text)
{
    _title = text;
    return *this;
}

PlatformAlertView& PlatformAlertView::setAcceptButton(const std::string& label)
{
    _acceptLabel = label;
    return *this;
}

PlatformAlertView& PlatformAlertView::setCancelButton(const std::string& label)
{
    _cancelLabel = label;
    return *this;
}

PlatformAlertView& PlatformAlertView::setInput(int withInput)
{
    _withInput = withInput;
    return *this;
}

void PlatformAlertView::show(Callback callback)
{
    AlertViewDialog dialog(_title, _message, _acceptLabel, _cancelLabel, _withInput != 0);
    const bool accepted = dialog.run() == 1;
    if (callback)
        callback(accepted, dialog.inputText());
}

} // namespace ostrel
