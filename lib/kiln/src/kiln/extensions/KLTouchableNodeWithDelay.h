#pragma once

#include "kiln/2d/KLTouchable.h"

#include <functional>

namespace kiln {
class Action;
}

namespace kiln::extension {

// A touchable that claims touches inside its bounding box and calls `onPress`, at once or
// after `delay` seconds of holding, and `onRelease` when the touch ends. A release before
// the delay has run out cancels the pending press. Moves and cancellations are ignored,
// so a press already scheduled still fires after a cancelled touch. Main thread only.
class KLTouchableNodeWithDelay : public KLTouchable {
public:
    static KLTouchableNodeWithDelay* create();

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void setContentSize(const Size& size) override;

    void setDelay(float seconds) { delay = seconds; }
    float getDelay() const { return delay; }
    void setOnPress(std::function<void()> callback) { onPress = std::move(callback); }
    void setOnRelease(std::function<void()> callback) { onRelease = std::move(callback); }
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // The delayed press while it is waiting, else null.
    Action* getPendingAction() const { return pendingAction; }

protected:
    KLTouchableNodeWithDelay() = default;
    ~KLTouchableNodeWithDelay() override;

private:
    void clearPendingAction();

    float delay = 0.0f;
    Action* pendingAction = nullptr;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    bool enabled = true;
};

} // namespace kiln::extension
