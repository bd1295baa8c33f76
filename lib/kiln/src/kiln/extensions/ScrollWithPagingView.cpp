#include "kiln/extensions/ScrollWithPagingView.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace kiln::extension {

ScrollWithPagingView* ScrollWithPagingView::create(
    const Size& viewSize, int32_t pageDirection, const std::vector<Node*>& pages)
{
    auto* view = new ScrollWithPagingView();
    if (view->initWithPages(viewSize, pageDirection, pages)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollWithPagingView::initWithPages(
    const Size& viewSize, int32_t pageDirection, const std::vector<Node*>& pages)
{
    if (!initWithViewSize(viewSize, nullptr))
        return false;
    _pageDirection = pageDirection;
    setDirection(static_cast<Direction>(pageDirection));
    _currentPage = 1;
    for (Node* page : pages)
        addChild(page);
    return true;
}

void ScrollWithPagingView::addChild(Node* child)
{
    if (child == nullptr)
        return;
    if (child == _container) {
        ScrollView::addChild(child, child->getLocalZOrder(), child->getTag());
        return;
    }
    const float index = static_cast<float>(_container->getChildrenCount());
    const Size& page = child->getContentSize();
    child->setAnchorPoint(Vec2::ZERO);
    if (_pageDirection == HORIZONTAL)
        child->setPosition(index * page.width + (_viewSize.width - page.width) / 2, 0);
    else if (_pageDirection == VERTICAL)
        child->setPosition(0, (_viewSize.height - page.height) / 2 - index * page.height);
    ScrollView::addChild(child, child->getLocalZOrder(), child->getTag());
    _pageSize = static_cast<int32_t>(_pageDirection == VERTICAL ? page.height : page.width);
    _followLimit = kFollowFraction * static_cast<float>(_pageSize);
    _pageCount = static_cast<int32_t>(_container->getChildrenCount());
}

void ScrollWithPagingView::onEnter()
{
    ScrollView::onEnter();
    scheduleUpdate();
}

void ScrollWithPagingView::onExit()
{
    unscheduleUpdate();
    ScrollView::onExit();
}

void ScrollWithPagingView::update(float delta)
{
    ScrollView::update(delta);
    _timeSinceTouch += delta;
}

// ---- pages ----

void ScrollWithPagingView::moveToPage(float speed, int32_t page)
{
    const float duration = kMinSpeed / (speed > 0 ? speed : kMinSpeed);
    const float step = static_cast<float>(page - 1) * static_cast<float>(_pageSize);
    Vec2 target = Vec2::ZERO;
    if (_pageDirection == HORIZONTAL)
        target = Vec2(-step, 0);
    else if (_pageDirection == VERTICAL)
        target = Vec2(0, step);
    _container->stopAllActions();
    _container->runAction(EaseExponentialOut::create(MoveTo::create(duration, target)));
    _currentPage = page;
    if (_onPageChanged)
        _onPageChanged(page, duration);
}

void ScrollWithPagingView::nextPage(float speed)
{
    if (_currentPage < _pageCount)
        moveToPage(speed, _currentPage + 1);
}

void ScrollWithPagingView::previousPage(float speed)
{
    if (_currentPage > 1)
        moveToPage(speed, _currentPage - 1);
}

// ---- touches ----

float ScrollWithPagingView::axisCoordinate(Touch* touch) const
{
    const Vec2 point = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (_pageDirection == HORIZONTAL)
        return point.x;
    if (_pageDirection == VERTICAL)
        return point.y;
    return 0.0f;
}

int32_t ScrollWithPagingView::getPageCount() const
{
    return _container ? static_cast<int32_t>(_container->getChildrenCount()) : 0;
}

bool ScrollWithPagingView::isPastEnd(float distance) const
{
    // Towards a page before the first, or after the last.
    const float forward = _pageDirection == VERTICAL ? distance : -distance;
    if (_currentPage <= 1 && forward < 0)
        return true;
    return _currentPage >= _pageCount && forward > 0;
}

bool ScrollWithPagingView::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (!isVisible() || !hasVisibleParents())
        return false;
    const Vec2 world = _container->convertToWorldSpace(_container->convertTouchToNodeSpace(touch));
    if (!getViewRect().containsPoint(world))
        return false;
    if (!_scrollEnabled)
        return true;
    _touchStart = axisCoordinate(touch);
    _timeSinceTouch = 0.0f;
    if (_onTouchStarted)
        _onTouchStarted();
    return true;
}

void ScrollWithPagingView::onTouchMoved(Touch* touch, Event* event)
{
    if (!_scrollEnabled)
        return;
    ScrollView::onTouchMoved(touch, event);
    const float distance = axisCoordinate(touch) - _touchStart;
    if (isPastEnd(distance) && std::fabs(distance) >= _followLimit)
        return;
    const float turned = static_cast<float>(_currentPage - 1) * static_cast<float>(_pageSize);
    Vec2 offset = getContentOffset();
    if (_pageDirection == HORIZONTAL)
        offset.x = distance - turned;
    else if (_pageDirection == VERTICAL)
        offset.y = turned + distance;
    else
        return;
    setContentOffset(offset);
}

void ScrollWithPagingView::onTouchEnded(Touch* touch, Event* event)
{
    if (!_scrollEnabled)
        return;
    ScrollView::onTouchEnded(touch, event);
    _followLimit = kFollowFraction * static_cast<float>(_pageSize);
    const float distance = axisCoordinate(touch) - _touchStart;
    if (std::fabs(distance) > kTapSlop) {
        // A release in the frame of the press has no measurable time: it counts as fast.
        const float elapsed = std::max(_timeSinceTouch, 1e-3f);
        const float speed = std::max(std::fabs(distance) / elapsed, kMinSpeed);
        const int32_t threshold = _pageSize / 5;
        const float forward = _pageDirection == VERTICAL ? distance : -distance;
        bool turned = false;
        if (_pageDirection == HORIZONTAL || _pageDirection == VERTICAL) {
            if (forward > static_cast<float>(threshold) && _currentPage < _pageCount) {
                nextPage(speed);
                turned = true;
            } else if (forward < -static_cast<float>(threshold) && _currentPage > 1) {
                previousPage(speed);
                turned = true;
            }
        }
        if (turned) {
            if (_onPageSwiped)
                _onPageSwiped();
        } else {
            moveToPage(speed, _currentPage);
        }
        return;
    }
    int index = 0;
    for (Node* page : _container->getChildren()) {
        const Vec2 point = page->getParent()->convertTouchToNodeSpace(touch);
        if (page->getBoundingBox().containsPoint(point)) {
            if (_onPageTapped)
                _onPageTapped(index);
            return;
        }
        ++index;
    }
}

void ScrollWithPagingView::onMouseScroll(float scrollY, const Vec2& location, Event* /*event*/)
{
    if (!isVisible() || !_scrollEnabled || !getViewRect().containsPoint(location))
        return;
    if (_timeSinceTouch < kWheelInterval)
        return;
    _timeSinceTouch = 0.0f;
    if (scrollY < 0)
        nextPage(kMinSpeed);
    else
        previousPage(kMinSpeed);
}

} // namespace kiln::extension
