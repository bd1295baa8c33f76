#include "kiln/ui/CheckBox.h"

namespace kiln::ui {

CheckBox* CheckBox::create()
{
    return createAutoreleased(new CheckBox(), [](CheckBox* box) { return box->init(); });
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
    const std::string& cross, const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
    TextureResType texType)
{
    return createAutoreleased(new CheckBox(), [&](CheckBox* box) {
        return box->init(
            backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    });
}

void CheckBox::onTouchEnded(Touch* touch, Event* event)
{
    // Every touch that began on the box toggles it, also one that ends outside.
    retain();
    const bool selected = !_isSelected;
    setSelected(selected);
    AbstractCheckButton::onTouchEnded(touch, event);
    dispatchSelectChangedEvent(selected);
    release();
}

void CheckBox::dispatchSelectChangedEvent(bool selected)
{
    const EventType type = selected ? EventType::SELECTED : EventType::UNSELECTED;
    retain();
    if (_checkBoxEventCallback) {
        _checkBoxEventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(type));
    }
    if (_checkBoxEventListener && _checkBoxEventSelector) {
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, type);
    }
    release();
}

void CheckBox::copySpecialProperties(Widget* widget)
{
    AbstractCheckButton::copySpecialProperties(widget);
    if (auto* model = dynamic_cast<CheckBox*>(widget)) {
        _checkBoxEventListener = model->_checkBoxEventListener;
        _checkBoxEventSelector = model->_checkBoxEventSelector;
        _checkBoxEventCallback = model->_checkBoxEventCallback;
        _ccEventCallback = model->_ccEventCallback;
    }
}

} // namespace kiln::ui
