#include "kiln/ui/PageView.h"

#include "kiln/base/ObjectFactory.h"

namespace kiln::ui {

namespace {
const ObjectFactory::TypeInfo pageViewType("PageView", [] { return static_cast<Ref*>(PageView::create()); });
} // namespace

PageView* PageView::create()
{
    return createAutoreleased(new PageView(), [](PageView* view) { return view->init(); });
}

bool PageView::init()
{
    if (!ListView::init()) {
        return false;
    }
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction)
{
    ListView::setDirection(direction);
    if (direction == Direction::HORIZONTAL) {
        _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    } else if (direction == Direction::VERTICAL) {
        _indicatorPositionAsAnchorPoint = Vec2(0.1f, 0.5f);
    }
}

void PageView::doLayout()
{
    if (_innerContainerDoLayoutDirty) {
        ListView::doLayout();
    }
}

void PageView::remedyLayoutParameter(Widget* item)
{
    item->setContentSize(getContentSize());
    ListView::remedyLayoutParameter(item);
}

void PageView::scrollToItem(ssize_t index)
{
    ListView::scrollToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

void PageView::moveInnerContainer(const Vec2& delta, bool canStartBounceBack)
{
    ListView::moveInnerContainer(delta, canStartBounceBack);
    _currentPageIndex = getIndex(getCenterItemInCurrentView());
}

void PageView::handlePressLogic(Touch* touch)
{
    ListView::handlePressLogic(touch);
    if (!_isTouchBegin) {
        _currentPageIndex = getIndex(getCenterItemInCurrentView());
        _previousPageIndex = _currentPageIndex;
        _isTouchBegin = true;
    }
}

void PageView::handleReleaseLogic(Touch* touch)
{
    // The scroll view's release (not the list's magnetic step): the snap or the turn below
    // replaces any inertia it starts.
    ScrollView::handleReleaseLogic(touch);
    if (_items.empty()) {
        return;
    }
    Vec2 velocity = calculateTouchMoveVelocity();
    if (_direction == Direction::VERTICAL) {
        velocity.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        velocity.y = 0;
    }
    if (velocity.length() < kPageTurnVelocity) {
        startMagneticScroll();
        return;
    }
    Widget* current = getItem(_currentPageIndex);
    if (!current) {
        startMagneticScroll();
        return;
    }
    Vec2 displacement = calculateItemDestination(Vec2(0.5f, 0.5f), current, Vec2(0.5f, 0.5f))
        - _innerContainer->getPosition();
    if (_direction == Direction::VERTICAL) {
        displacement.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        displacement.y = 0;
    }
    if (displacement.x * velocity.x > 0 || displacement.y * velocity.y > 0) {
        startMagneticScroll();
        return;
    }
    ssize_t index = _currentPageIndex + ((velocity.x < 0 || velocity.y > 0) ? 1 : -1);
    const auto last = static_cast<ssize_t>(_items.size()) - 1;
    index = std::max<ssize_t>(0, std::min(index, last));
    scrollToItem(index);
}

void PageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) {
        return;
    }
    ListView::copySpecialProperties(widget);
    _currentPageIndex = model->_currentPageIndex;
    _previousPageIndex = model->_previousPageIndex;
    _autoScrollStopEpsilon = model->_autoScrollStopEpsilon;
    _indicatorPositionAsAnchorPoint = model->_indicatorPositionAsAnchorPoint;
    _isTouchBegin = model->_isTouchBegin;
}

} // namespace kiln::ui
