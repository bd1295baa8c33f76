#include "kiln/extensions/CVScrollViewWithButtons.h"

namespace kiln::extension {

CVScrollViewWithButtons* CVScrollViewWithButtons::create(
    CVScrollViewWithButtonsDelegate* delegate, const Size& viewSize, Node* container)
{
    auto* view = new CVScrollViewWithButtons(delegate);
    if (view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CVScrollViewWithButtons::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event))
        return false;
    if (_buttonsDelegate)
        _buttonsDelegate->onScrollTouchBegan(_container->convertTouchToNodeSpace(touch));
    return true;
}

void CVScrollViewWithButtons::onTouchMoved(Touch* touch, Event* event)
{
    if (!_moved && _buttonsDelegate)
        _buttonsDelegate->onScrollTouchMoved(_container->convertTouchToNodeSpace(touch));
    _moved = true;
    ScrollView::onTouchMoved(touch, event);
}

void CVScrollViewWithButtons::onTouchEnded(Touch* touch, Event* event)
{
    if (!_moved && _buttonsDelegate)
        _buttonsDelegate->onScrollTap(_container->convertTouchToNodeSpace(touch));
    _moved = false;
    ScrollView::onTouchEnded(touch, event);
}

void CVScrollViewWithButtons::onTouchCancelled(Touch* touch, Event* event)
{
    _moved = false;
    ScrollView::onTouchCancelled(touch, event);
}

} // namespace kiln::extension
