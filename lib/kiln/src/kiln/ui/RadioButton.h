#pragma once

#include "kiln/ui/AbstractCheckButton.h"

#include <functional>

namespace kiln::ui {

class RadioButtonGroup;

// A radio button: a tap switches it on; nothing in the button switches it off. The group
// reference is carried for callers but no grouping is enforced. Main thread only.
class RadioButton : public AbstractCheckButton {
public:
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    static RadioButton* create();

    std::string getDescription() const override { return "RadioButton"; }
    void addEventListener(const ccRadioButtonCallback& callback) { _radioButtonEventCallback = callback; }
    RadioButtonGroup* getGroup() const { return _group; }

protected:
    RadioButton() = default;

    void releaseUpEvent() override;
    void dispatchSelectChangedEvent(bool selected) override;
    Widget* createCloneInstance() override { return RadioButton::create(); }
    void copySpecialProperties(Widget* model) override;

    ccRadioButtonCallback _radioButtonEventCallback;
    RadioButtonGroup* _group = nullptr;
};

} // namespace kiln::ui
