#pragma once

#include "kiln/ui/AbstractCheckButton.h"

#include <functional>

namespace kiln::ui {

// A check box: every tap toggles it, even one whose finger ends outside the box, and
// reports SELECTED or UNSELECTED after the widget's own touch callbacks. Main thread only.
class CheckBox : public AbstractCheckButton {
public:
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;
    using SEL_SelectedStateEvent = void (Ref::*)(Ref*, EventType);

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
        const std::string& cross, const std::string& backGroundDisabled,
        const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    std::string getDescription() const override { return "CheckBox"; }
    void onTouchEnded(Touch* touch, Event* event) override;
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }
    void addEventListenerCheckBox(Ref* target, SEL_SelectedStateEvent selector)
    {
        _checkBoxEventListener = target;
        _checkBoxEventSelector = selector;
    }

protected:
    CheckBox() = default;

    void dispatchSelectChangedEvent(bool selected) override;
    Widget* createCloneInstance() override { return CheckBox::create(); }
    void copySpecialProperties(Widget* model) override;

    Ref* _checkBoxEventListener = nullptr;
    SEL_SelectedStateEvent _checkBoxEventSelector = nullptr;
    ccCheckBoxCallback _checkBoxEventCallback;
};

} // namespace kiln::ui
