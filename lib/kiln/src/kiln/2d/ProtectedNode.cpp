#include "kiln/2d/ProtectedNode.h"

#include <algorithm>

namespace kiln {

ProtectedNode* ProtectedNode::create()
{
    return createAutoreleased(new ProtectedNode(), [](ProtectedNode* node) { return node->init(); });
}

ProtectedNode::~ProtectedNode()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    if (!child) {
        return;
    }
    if (_protectedChildren.empty()) {
        _protectedChildren.reserve(4);
    }
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(static_cast<float>(localZOrder));
    child->setTag(tag);
    child->setParent(this);
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (child) {
        addProtectedChild(child, localZOrder, child->getTag());
    }
}

void ProtectedNode::addProtectedChild(Node* child)
{
    if (child) {
        addProtectedChild(child, static_cast<int>(child->getLocalZOrder()), child->getTag());
    }
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (Node* child : _protectedChildren) {
        if (child && child->getTag() == tag) {
            return child;
        }
    }
    return nullptr;
}

void ProtectedNode::detachProtectedChild(Node* child, bool cleanup)
{
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (_protectedChildren.empty() || !child) {
        return;
    }
    auto it = _protectedChildren.find(child);
    if (it == _protectedChildren.end()) {
        return;
    }
    detachProtectedChild(child, cleanup);
    // The notifications may have changed the list: erase by identity, not by position.
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag)) {
        removeProtectedChild(child, cleanup);
    }
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    // Take the list first so notifications that add or remove protected children do not
    // disturb the walk; everything taken is released when `taken` goes out of scope.
    Vector<Node*> taken;
    taken.swap(_protectedChildren);
    for (Node* child : taken) {
        detachProtectedChild(child, cleanup);
    }
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child) {
        return;
    }
    _reorderProtectedChildDirty = true;
    child->setLocalZOrder(static_cast<float>(localZOrder));
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty) {
        return;
    }
    auto& data = _protectedChildren.data();
    std::stable_sort(data.begin(), data.end(),
        [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    sortAllProtectedChildren();

    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, flags);
    }
    size_t j = 0;
    for (; j < _protectedChildren.size(); ++j) {
        Node* child = _protectedChildren.at(j);
        if (!child || child->getLocalZOrder() >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; j < _protectedChildren.size(); ++j) {
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        child->cleanup();
    }
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        child->onEnter();
    }
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        child->onEnterTransitionDidFinish();
    }
}

void ProtectedNode::onExit()
{
    Node::onExit();
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        child->onExit();
    }
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        child->onExitTransitionDidStart();
    }
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren) {
        for (Node* child : _protectedChildren) {
            child->setCameraMask(mask, true);
        }
    }
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0f);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
    // The node's own parts always follow it, whatever the cascade setting.
    for (Node* child : _protectedChildren) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0f);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0f);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0f);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
    for (Node* child : _protectedChildren) {
        child->updateDisplayedColor(_displayedColor);
    }
}

void ProtectedNode::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(255);
    }
    for (Node* child : _protectedChildren) {
        child->updateDisplayedOpacity(255);
    }
}

void ProtectedNode::disableCascadeColor()
{
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
    for (Node* child : _protectedChildren) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

} // namespace kiln
