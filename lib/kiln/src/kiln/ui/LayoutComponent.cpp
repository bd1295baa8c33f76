#include "kiln/ui/LayoutComponent.h"

#include "kiln/2d/Node.h"
#include "kiln/ui/PageView.h"

namespace kiln::ui {

LayoutComponent* LayoutComponent::create()
{
    return createAutoreleased(
        new LayoutComponent(), [](LayoutComponent* component) { return component->init(); });
}

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    if (!node) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME))) {
        return existing;
    }
    LayoutComponent* component = LayoutComponent::create();
    if (!node->addComponent(component)) {
        return nullptr;
    }
    return component;
}

bool LayoutComponent::init()
{
    setName(COMPONENT_NAME);
    return true;
}

void LayoutComponent::setUsingPercentContentSize(bool using_)
{
    _usingPercentWidth = using_;
    _usingPercentHeight = using_;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent)
{
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

void LayoutComponent::setPercentWidth(float percent)
{
    _percentWidth = percent;
    Node* parent = _owner ? _owner->getParent() : nullptr;
    if (!_usingPercentWidth || !parent) {
        return;
    }
    Size size = _owner->getContentSize();
    size.width = parent->getContentSize().width * _percentWidth;
    _owner->setContentSize(size);
    refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percent)
{
    _percentHeight = percent;
    Node* parent = _owner ? _owner->getParent() : nullptr;
    if (!_usingPercentHeight || !parent) {
        return;
    }
    Size size = _owner->getContentSize();
    size.height = parent->getContentSize().height * _percentHeight;
    _owner->setContentSize(size);
    refreshVerticalMargin();
}

void LayoutComponent::refreshHorizontalMargin()
{
    const float width = _owner->getContentSize().width;
    const float anchorX = _owner->getAnchorPoint().x;
    const float x = _owner->getPositionX();
    _leftMargin = x - anchorX * width;
    _rightMargin = _owner->getParent()->getContentSize().width - (x + (1.0f - anchorX) * width);
}

void LayoutComponent::refreshVerticalMargin()
{
    const float height = _owner->getContentSize().height;
    const float anchorY = _owner->getAnchorPoint().y;
    const float y = _owner->getPositionY();
    _bottomMargin = y - anchorY * height;
    _topMargin = _owner->getParent()->getContentSize().height - (y + (1.0f - anchorY) * height);
}

void LayoutComponent::refreshLayout()
{
    Node* parent = _owner ? _owner->getParent() : nullptr;
    if (!_actived || !parent) {
        return;
    }
    const Size parentSize = parent->getContentSize();
    Size size = _owner->getContentSize();
    if (_usingPercentWidth) {
        size.width = parentSize.width * _percentWidth;
    }
    if (_usingPercentHeight) {
        size.height = parentSize.height * _percentHeight;
    }
    _owner->setContentSize(size);
    _owner->setPosition(_owner->getPosition());

    // A page view sizes its pages to itself first, so the pages' children follow the new
    // page size; the page view's own children are its protected parts, not the pages.
    if (auto* pageView = dynamic_cast<PageView*>(_owner)) {
        pageView->forceDoLayout();
        for (Widget* page : pageView->getItems()) {
            refreshChildren(page);
        }
        return;
    }
    refreshChildren(_owner);
}

void LayoutComponent::refreshChildren(Node* node)
{
    for (Node* child : node->getChildren()) {
        auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(COMPONENT_NAME));
        if (component && child->getParent()) {
            component->refreshLayout();
        }
    }
}

} // namespace kiln::ui
