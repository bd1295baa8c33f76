#pragma once

#include "kiln/extensions/ScrollView.h"

namespace kiln::extension {

// What a button-driven scroll view reports; points are in the container's space.
class CVScrollViewWithButtonsDelegate {
public:
    virtual ~CVScrollViewWithButtonsDelegate() = default;
    virtual void onScrollTouchBegan(const Vec2& point) = 0;
    // The first movement of a touch.
    virtual void onScrollTouchMoved(const Vec2& point) = 0;
    // A touch released without having moved.
    virtual void onScrollTap(const Vec2& point) = 0;
};

// A scroll view whose content holds tappable areas: it tells its delegate (not owned;
// it must outlive the view) where a touch began, where it first moved and where it was
// released without moving, and scrolls as a plain scroll view. Main thread only.
class CVScrollViewWithButtons : public ScrollView {
public:
    // Null when the view cannot be initialised.
    static CVScrollViewWithButtons* create(
        CVScrollViewWithButtonsDelegate* delegate, const Size& viewSize, Node* container = nullptr);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // A cancelled touch also ends the gesture, so that the next tap is reported.
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    explicit CVScrollViewWithButtons(CVScrollViewWithButtonsDelegate* delegate)
        : _buttonsDelegate(delegate)
    {
    }

    CVScrollViewWithButtonsDelegate* _buttonsDelegate = nullptr;
    bool _moved = false;
};

} // namespace kiln::extension
