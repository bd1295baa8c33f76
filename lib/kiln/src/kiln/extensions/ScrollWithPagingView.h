#pragma once

#include "kiln/extensions/ScrollView.h"

#include <functional>
#include <vector>

namespace kiln::extension {

// A scroll view that shows one page at a time: pages are laid side by side (horizontal
// paging) or one under the other (vertical), and a swipe, the mouse wheel or a request
// moves to another page with an exponential ease-out whose speed follows the swipe
// (800 points per second at least). Pages are counted from 1. A touch that moves at most
// 5 points is a tap on the page under it. Main thread only.
class ScrollWithPagingView : public ScrollView {
public:
    enum PageDirection : int32_t { HORIZONTAL = 0, VERTICAL = 1 };

    static constexpr float kMinSpeed = 800.0f; // points per second; 800 / speed is the move's duration
    static constexpr float kTapSlop = 5.0f;
    static constexpr float kFollowFraction = 0.45f;
    static constexpr float kWheelInterval = 0.5f;

    // A new view of `viewSize` holding the pages; null when it cannot be initialised.
    static ScrollWithPagingView* create(
        const Size& viewSize, int32_t pageDirection, const std::vector<Node*>& pages);
    bool initWithPages(const Size& viewSize, int32_t pageDirection, const std::vector<Node*>& pages);

    // Adds a page after the others (into the container), sized by its content size.
    using ScrollView::addChild;
    void addChild(Node* child) override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onMouseScroll(float scrollY, const Vec2& location, Event* event) override;

    // Moves to the page in 800 / speed seconds (speed in points per second).
    void moveToPage(float speed, int32_t page);
    void nextPage(float speed);
    void previousPage(float speed);

    int32_t getCurrentPage() const { return _currentPage; }
    // Every child of the container is a page.
    int32_t getPageCount() const;
    int32_t getPageSize() const { return _pageSize; }

    void setOnPageSwiped(std::function<void()> callback) { _onPageSwiped = std::move(callback); }
    void setOnPageTapped(std::function<void(int)> callback) { _onPageTapped = std::move(callback); }
    void setOnPageChanged(std::function<void(int, float)> callback) { _onPageChanged = std::move(callback); }
    void setOnTouchStarted(std::function<void()> callback) { _onTouchStarted = std::move(callback); }

    int32_t getPageDirection() const { return _pageDirection; }
    // The touch's coordinate along the paging axis in the view's parent's space: x for
    // horizontal paging, y for vertical, 0 for any other axis value.
    float getPagingCoordinate(Touch* touch) const { return axisCoordinate(touch); }

protected:
    ScrollWithPagingView() = default;

    // The touch's coordinate along the paging axis, in the view's parent's space.
    float axisCoordinate(Touch* touch) const;
    // Whether a drag of `distance` pulls beyond the first or the last page.
    bool isPastEnd(float distance) const;

    int32_t _pageDirection = HORIZONTAL;
    int32_t _pageSize = 0;
    int32_t _currentPage = 1;
    int32_t _pageCount = 0;
    float _touchStart = 0.0f;
    float _followLimit = 0.0f;
    // Large at first, so that the first wheel notch is not taken for a repeat.
    float _timeSinceTouch = 1000.0f;
    std::function<void()> _onPageSwiped;
    std::function<void(int)> _onPageTapped;
    std::function<void(int, float)> _onPageChanged;
    std::function<void()> _onTouchStarted;
};

} // namespace kiln::extension
