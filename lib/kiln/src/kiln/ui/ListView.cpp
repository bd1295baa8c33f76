#include "kiln/ui/ListView.h"

#include "kiln/ui/LayoutParameter.h"

#include <cmath>

namespace kiln::ui {

namespace {

Vec2 anchorOf(ListView::MagneticType type)
{
    switch (type) {
    case ListView::MagneticType::CENTER:
        return Vec2(0.5f, 0.5f);
    case ListView::MagneticType::BOTH_END:
        return Vec2(0.0f, 1.0f);
    case ListView::MagneticType::LEFT:
        return Vec2(0.0f, 0.5f);
    case ListView::MagneticType::RIGHT:
        return Vec2(1.0f, 0.5f);
    case ListView::MagneticType::TOP:
        return Vec2(0.5f, 1.0f);
    case ListView::MagneticType::BOTTOM:
        return Vec2(0.5f, 0.0f);
    case ListView::MagneticType::NONE:
        break;
    }
    return Vec2::ZERO;
}

Vec2 itemAnchorPosition(const Widget* item, const Vec2& anchor)
{
    const Size& size = item->getContentSize();
    return Vec2(
        item->getLeftBoundary() + size.width * anchor.x, item->getBottomBoundary() + size.height * anchor.y);
}

bool fuzzyZero(const Vec2& v)
{
    return std::fabs(v.x) < 0.0001f && std::fabs(v.y) < 0.0001f;
}

} // namespace

ListView* ListView::create()
{
    return createAutoreleased(new ListView(), [](ListView* list) { return list->init(); });
}

bool ListView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    setDirection(Direction::VERTICAL);
    return true;
}

// ---- items ----

void ListView::addedItem(Node* child)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.pushBack(widget);
        onItemListChanged();
    }
}

void ListView::addChild(Node* child)
{
    ListView::addChild(child, child->getLocalZOrder(), child->getName());
}

void ListView::addChild(Node* child, float localZOrder)
{
    ListView::addChild(child, localZOrder, child->getName());
}

void ListView::addChild(Node* child, float localZOrder, int tag)
{
    ScrollView::addChild(child, localZOrder, tag);
    addedItem(child);
}

void ListView::addChild(Node* child, float localZOrder, const std::string& name)
{
    ScrollView::addChild(child, localZOrder, name);
    addedItem(child);
}

void ListView::pushBackCustomItem(Widget* item)
{
    remedyLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

void ListView::removeChild(Node* child, bool cleanup)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        const ssize_t index = getIndex(widget);
        if (_curSelectedIndex >= 0 && index >= 0) {
            if (index < _curSelectedIndex) {
                --_curSelectedIndex;
            } else if (index == _curSelectedIndex) {
                _curSelectedIndex = -1;
            }
        }
        _items.eraseObject(widget);
        onItemListChanged();
    }
    ScrollView::removeChild(child, cleanup);
    requestDoLayout();
}

void ListView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _curSelectedIndex = -1;
    onItemListChanged();
    requestDoLayout();
}

Widget* ListView::getItem(ssize_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _items.size()) {
        return nullptr;
    }
    return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const
{
    return item ? static_cast<ssize_t>(_items.getIndex(item)) : -1;
}

void ListView::setGravity(Gravity gravity)
{
    if (_gravity != gravity) {
        _gravity = gravity;
        requestDoLayout();
    }
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin != margin) {
        _itemsMargin = margin;
        requestDoLayout();
    }
}

void ListView::setDirection(Direction direction)
{
    if (direction == Direction::VERTICAL) {
        _innerContainer->setLayoutType(Type::VERTICAL);
    } else if (direction == Direction::HORIZONTAL) {
        _innerContainer->setLayoutType(Type::HORIZONTAL);
    }
    ScrollView::setDirection(direction);
}

void ListView::remedyLayoutParameter(Widget* item)
{
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool created = parameter == nullptr;
    if (created) {
        parameter = LinearLayoutParameter::create();
    }
    using LinearGravity = LinearLayoutParameter::LinearGravity;
    const bool first = getIndex(item) <= 0;
    if (_direction == Direction::VERTICAL) {
        if (_gravity == Gravity::LEFT) {
            parameter->setGravity(LinearGravity::LEFT);
        } else if (_gravity == Gravity::RIGHT) {
            parameter->setGravity(LinearGravity::RIGHT);
        } else if (_gravity == Gravity::CENTER_HORIZONTAL) {
            parameter->setGravity(LinearGravity::CENTER_HORIZONTAL);
        }
        parameter->setMargin(first ? Margin() : Margin(0, _itemsMargin, 0, 0));
    } else if (_direction == Direction::HORIZONTAL) {
        if (_gravity == Gravity::TOP) {
            parameter->setGravity(LinearGravity::TOP);
        } else if (_gravity == Gravity::BOTTOM) {
            parameter->setGravity(LinearGravity::BOTTOM);
        } else if (_gravity == Gravity::CENTER_VERTICAL) {
            parameter->setGravity(LinearGravity::CENTER_VERTICAL);
        }
        parameter->setMargin(first ? Margin() : Margin(_itemsMargin, 0, 0, 0));
    }
    if (created) {
        item->setLayoutParameter(parameter);
    }
}

// ---- layout ----

void ListView::updateInnerContainerSize()
{
    const size_t count = _items.size();
    const float spacing = count > 0 ? static_cast<float>(count - 1) * _itemsMargin : 0.0f;
    if (_direction == Direction::VERTICAL) {
        float height = spacing;
        for (Widget* item : _items) {
            height += item->getContentSize().height;
        }
        setInnerContainerSize(Size(getContentSize().width, height));
    } else if (_direction == Direction::HORIZONTAL) {
        float width = spacing;
        for (Widget* item : _items) {
            width += item->getContentSize().width;
        }
        setInnerContainerSize(Size(width, getContentSize().height));
    }
}

void ListView::doLayout()
{
    if (!_innerContainerDoLayoutDirty) {
        return;
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        item->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
    _innerContainer->forceDoLayout();
    _innerContainerDoLayoutDirty = false;
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    requestDoLayout();
}

void ListView::jumpToBottom()
{
    doLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop()
{
    doLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft()
{
    doLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight()
{
    doLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft()
{
    doLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight()
{
    doLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft()
{
    doLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight()
{
    doLayout();
    ScrollView::jumpToBottomRight();
}

void ListView::jumpToPercentBothDirection(const Vec2& percent)
{
    doLayout();
    ScrollView::jumpToPercentBothDirection(percent);
}

void ListView::jumpToPercentVertical(float percent)
{
    doLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent)
{
    doLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

// ---- positions ----

Vec2 ListView::calculateItemDestination(
    const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const
{
    const Size& view = getContentSize();
    const Vec2 point(view.width * positionRatioInView.x, view.height * positionRatioInView.y);
    const Vec2 anchor = itemAnchorPosition(item, itemAnchorPoint);
    return Vec2(-(anchor.x - point.x), -(anchor.y - point.y));
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint)
{
    scrollToItem(index, positionRatioInView, itemAnchorPoint, _scrollTime);
}

void ListView::scrollToItem(
    ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float timeInSec)
{
    Widget* item = getItem(index);
    if (!item) {
        return;
    }
    doLayout();
    startAutoScrollToDestination(
        calculateItemDestination(positionRatioInView, item, itemAnchorPoint), timeInSec, true);
}

Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const
{
    if (_items.empty()) {
        return nullptr;
    }
    auto distance = [&](size_t index) {
        return targetPosition.distance(itemAnchorPosition(_items.at(index), itemAnchorPoint));
    };
    size_t first = 0;
    size_t last = _items.size() - 1;
    float firstDistance = distance(first);
    float lastDistance = distance(last);
    while (true) {
        if (first == last) {
            return _items.at(first);
        }
        if (last - first == 1) {
            return firstDistance <= lastDistance ? _items.at(first) : _items.at(last);
        }
        const size_t mid = (first + last) / 2;
        const float midDistance = distance(mid);
        if (firstDistance <= lastDistance) {
            last = mid;
            lastDistance = midDistance;
        } else {
            first = mid;
            firstDistance = midDistance;
        }
    }
}

Widget* ListView::getClosestItemToPositionInCurrentView(
    const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const
{
    const Size& view = getContentSize();
    const Vec2& position = _innerContainer->getPosition();
    const Vec2 target(
        -position.x + view.width * positionRatioInView.x, -position.y + view.height * positionRatioInView.y);
    return getClosestItemToPosition(target, itemAnchorPoint);
}

Widget* ListView::getCenterItemInCurrentView() const
{
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

// ---- magnetic scrolling ----

void ListView::setMagneticType(MagneticType type)
{
    _magneticType = type;
    _outOfBoundaryAmountDirty = true;
    startMagneticScroll();
}

void ListView::startMagneticScroll()
{
    if (_items.empty() || _magneticType == MagneticType::NONE) {
        return;
    }
    const Vec2 anchor = anchorOf(_magneticType);
    Widget* item = getClosestItemToPositionInCurrentView(anchor, anchor);
    scrollToItem(getIndex(item), anchor, anchor);
}

void ListView::handleReleaseLogic(Touch* touch)
{
    ScrollView::handleReleaseLogic(touch);
    if (!_autoScrolling) {
        startMagneticScroll();
    }
}

void ListView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity)
{
    Vec2 adjusted = deltaMove;
    if (!_items.empty() && _magneticType != MagneticType::NONE) {
        if (_direction == Direction::VERTICAL) {
            adjusted.x = 0;
        } else if (_direction == Direction::HORIZONTAL) {
            adjusted.y = 0;
        }
        if (fuzzyZero(getHowMuchOutOfBoundary(adjusted))) {
            MagneticType type = _magneticType;
            if (type == MagneticType::BOTH_END) {
                if (_direction == Direction::HORIZONTAL) {
                    type = adjusted.x > 0 ? MagneticType::LEFT : MagneticType::RIGHT;
                } else if (_direction == Direction::VERTICAL) {
                    type = adjusted.y > 0 ? MagneticType::BOTTOM : MagneticType::TOP;
                }
            }
            const Vec2 anchor = anchorOf(type);
            const Size& view = getContentSize();
            const Vec2& position = _innerContainer->getPosition();
            const Vec2 reference(-position.x + view.width * anchor.x, -position.y + view.height * anchor.y);
            if (Widget* item = getClosestItemToPosition(reference - adjusted, anchor)) {
                adjusted = reference - itemAnchorPosition(item, anchor);
            }
        }
    }
    ScrollView::startAttenuatingAutoScroll(adjusted, initialVelocity);
}

Vec2 ListView::getHowMuchOutOfBoundary(const Vec2& addition)
{
    if (_items.empty() || !_magneticAllowedOutOfBoundary || _magneticType == MagneticType::NONE
        || _magneticType == MagneticType::BOTH_END) {
        return ScrollView::getHowMuchOutOfBoundary(addition);
    }
    if (fuzzyZero(addition) && !_outOfBoundaryAmountDirty) {
        return _outOfBoundaryAmount;
    }
    float leftBoundary = _leftBoundary;
    float rightBoundary = _rightBoundary;
    float topBoundary = _topBoundary;
    float bottomBoundary = _bottomBoundary;
    const Size& view = getContentSize();
    const Size first = _items.at(0)->getContentSize();
    const Size last = _items.at(_items.size() - 1)->getContentSize();
    switch (_magneticType) {
    case MagneticType::CENTER:
        leftBoundary += (view.width - first.width) / 2;
        topBoundary -= (view.height - first.height) / 2;
        rightBoundary -= (view.width - last.width) / 2;
        bottomBoundary += (view.height - last.height) / 2;
        break;
    case MagneticType::LEFT:
    case MagneticType::TOP:
        rightBoundary -= view.width - last.width;
        bottomBoundary += view.height - last.height;
        break;
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM:
        leftBoundary += view.width - first.width;
        topBoundary -= view.height - first.height;
        break;
    default:
        break;
    }
    Vec2 result;
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float top = _innerContainer->getTopBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    if (left + addition.x > leftBoundary) {
        result.x = leftBoundary - (left + addition.x);
    } else if (right + addition.x < rightBoundary) {
        result.x = rightBoundary - (right + addition.x);
    }
    if (top + addition.y < topBoundary) {
        result.y = topBoundary - (top + addition.y);
    } else if (bottom + addition.y > bottomBoundary) {
        result.y = bottomBoundary - (bottom + addition.y);
    }
    if (fuzzyZero(addition)) {
        _outOfBoundaryAmount = result;
        _outOfBoundaryAmountDirty = false;
    }
    return result;
}

// ---- touched item ----

void ListView::addEventListenerListView(Ref* target, SEL_ListViewEvent selector)
{
    _listViewEventListener = target;
    _listViewEventSelector = selector;
}

void ListView::selectedItemEvent(TouchEventType event)
{
    const EventType type = event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                          : EventType::ON_SELECTED_ITEM_END;
    retain();
    if (_listViewEventListener && _listViewEventSelector) {
        (_listViewEventListener->*_listViewEventSelector)(this, static_cast<ListViewEventType>(type));
    }
    if (_listViewEventCallback) {
        _listViewEventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(type));
    }
    release();
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED) {
        return;
    }
    for (Widget* widget = sender; widget; widget = widget->getWidgetParent()) {
        if (widget->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(widget);
            break;
        }
    }
    if (sender->isHighlighted()) {
        selectedItemEvent(event);
    }
}

// ---- cloning ----

void ListView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) {
        return;
    }
    ScrollView::copySpecialProperties(widget);
    setGravity(model->_gravity);
    setItemsMargin(model->_itemsMargin);
    _magneticType = model->_magneticType;
    _listViewEventListener = model->_listViewEventListener;
    _listViewEventSelector = model->_listViewEventSelector;
    _listViewEventCallback = model->_listViewEventCallback;
}

void ListView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) {
        return;
    }
    for (Widget* item : model->_items) {
        pushBackCustomItem(item->clone());
    }
}

} // namespace kiln::ui
