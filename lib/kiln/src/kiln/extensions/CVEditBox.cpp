#include "kiln/extensions/CVEditBox.h"

namespace kiln::extension {

CVEditBox* CVEditBox::create(const Size& size, ui::Scale9Sprite* background)
{
    auto* box = new CVEditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

CVEditBox::~CVEditBox()
{
    keyboardCallback = nullptr;
}

void CVEditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    if (_adjustForKeyboard)
        EditBox::keyboardWillShow(info);
    if (keyboardCallback)
        keyboardCallback(info);
}

void CVEditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    EditBox::keyboardWillHide(info);
    if (keyboardCallback)
        keyboardCallback(info);
}

} // namespace kiln::extension
