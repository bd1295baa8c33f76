#pragma once

#include "kiln/ui/EditBox.h"

#include <functional>

namespace kiln::extension {

// The game's edit box: an EditBox whose keyboard-overlap adjustment can be turned off,
// with an open callback told of keyboard notifications. Main thread only.
class CVEditBox : public ui::EditBox {
public:
    using KeyboardCallback = std::function<void(IMEKeyboardNotificationInfo&)>;

    static CVEditBox* create(const Size& size, ui::Scale9Sprite* background);

    ~CVEditBox() override;

    void setAdjustForKeyboard(bool adjust) { _adjustForKeyboard = adjust; }
    bool isAdjustForKeyboard() const { return _adjustForKeyboard; }

    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;

    KeyboardCallback keyboardCallback;

protected:
    CVEditBox() = default;

private:
    bool _adjustForKeyboard = true;
};

} // namespace kiln::extension
