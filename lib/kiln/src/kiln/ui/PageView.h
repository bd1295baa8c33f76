#pragma once

#include "kiln/ui/ListView.h"

namespace kiln::ui {

class PageViewIndicator;

// A list view of full-size pages that turns one page at a time: every page is sized to the
// view, a slow drag snaps the page nearest the centre back into place, and a fling of at
// least 500 points per second turns to the neighbouring page in the fling's direction.
// Main thread only.
class PageView : public ListView {
public:
    static constexpr float kPageTurnVelocity = 500.0f;

    static PageView* create();

    bool init() override;
    std::string getDescription() const override { return "PageView"; }

    // The page nearest the view's centre (-1 without pages).
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }
    // Scrolls the page to the centre over the list's scroll time.
    void scrollToItem(ssize_t index);
    void setDirection(Direction direction) override;
    // Where a page indicator would sit, as fractions of the view's size. The page view shows
    // no indicator: it has none until one is given, and nothing here gives it one.
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return _indicatorPositionAsAnchorPoint; }
    PageViewIndicator* getIndicator() const { return _indicator; }
    void doLayout() override;

protected:
    PageView() = default;

    float getAutoScrollStopEpsilon() const override { return _autoScrollStopEpsilon; }
    void remedyLayoutParameter(Widget* item) override;
    void moveInnerContainer(const Vec2& delta, bool canStartBounceBack) override;
    void handlePressLogic(Touch* touch) override;
    void handleReleaseLogic(Touch* touch) override;
    Widget* createCloneInstance() override { return PageView::create(); }
    void copySpecialProperties(Widget* model) override;

    PageViewIndicator* _indicator = nullptr;
    Vec2 _indicatorPositionAsAnchorPoint { 0.5f, 0.1f };
    ssize_t _currentPageIndex = -1;
    float _autoScrollStopEpsilon = 0.001f;
    ssize_t _previousPageIndex = -1;
    bool _isTouchBegin = false;
};

} // namespace kiln::ui
