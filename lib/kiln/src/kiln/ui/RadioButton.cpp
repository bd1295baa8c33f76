#include "kiln/ui/RadioButton.h"

namespace kiln::ui {

RadioButton* RadioButton::create()
{
    return createAutoreleased(new RadioButton(), [](RadioButton* button) { return button->init(); });
}

void RadioButton::releaseUpEvent()
{
    retain();
    AbstractCheckButton::releaseUpEvent();
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
    release();
}

void RadioButton::dispatchSelectChangedEvent(bool selected)
{
    const EventType type = selected ? EventType::SELECTED : EventType::UNSELECTED;
    retain();
    if (_radioButtonEventCallback) {
        _radioButtonEventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(type));
    }
    release();
}

void RadioButton::copySpecialProperties(Widget* widget)
{
    AbstractCheckButton::copySpecialProperties(widget);
    if (auto* model = dynamic_cast<RadioButton*>(widget)) {
        _radioButtonEventCallback = model->_radioButtonEventCallback;
        _ccEventCallback = model->_ccEventCallback;
        _group = model->_group;
    }
}

} // namespace kiln::ui
