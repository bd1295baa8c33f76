#include "ostrel/isomap/IsoNode.h"

#include "ostrel/isomap/GraphicScene.h"
#include "ostrel/isomap/Map.h"
#include "ostrel/state/IsoNodeInteractionDelegate.h"
#include "ostrel/state/MapInteractionDelegate.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"

#include <cmath>

namespace ostrel {

IsoNode::IsoNode(float x_, float y_, float width_, float length_, uint32_t key_, uint32_t identifier_)
    : x(x_)
    , y(y_)
    , width(width_)
    , length(length_)
    , key(key_)
    , identifier(identifier_)
{
}

IsoNode::~IsoNode()
{
    if (scene)
        scene->forgetNode(this);
    delete delegate;
    delegate = nullptr;
    if (view) {
        view->removeFromParentAndCleanup(true);
        view->release();
        view = nullptr;
    }
}

void IsoNode::setDelegate(IsoNodeInteractionDelegate* value)
{
    delegate = value;
}

void IsoNode::setView(kiln::Node* value)
{
    if (value == view)
        return;
    if (value)
        value->retain();
    if (view)
        view->release();
    view = value;
}

template <typename Event> bool IsoNode::offer(Event event, const kiln::Vec2& point)
{
    if (!enabled)
        return false;
    if (map) {
        if (IsoNodeInteractionDelegate* mapDelegate = map->getDelegate();
            mapDelegate && (mapDelegate->*event)(this, point))
            return true;
    }
    return delegate && (delegate->*event)(this, point);
}

bool IsoNode::onTap(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onTap, point);
}

bool IsoNode::onTouchBegan(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onTouchBegan, point);
}

bool IsoNode::onTouchEndedAfterPan(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onTouchEndedAfterPan, point);
}

bool IsoNode::onDragBegan(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onDragBegan, point);
}

bool IsoNode::onDragMoved(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onDragMoved, point);
}

bool IsoNode::onDragEnded(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onDragEnded, point);
}

bool IsoNode::onTapPriority(const kiln::Vec2& point)
{
    return offer(&IsoNodeInteractionDelegate::onTapPriority, point);
}

void IsoNode::update(float dt)
{
    if (map) {
        if (IsoNodeInteractionDelegate* mapDelegate = map->getDelegate())
            mapDelegate->update(this, dt);
    }
    if (delegate)
        delegate->update(this, dt);
}

kiln::Vec2 IsoNode::getCenterGridPoint() const
{
    return kiln::Vec2(x - width * 0.5f, y - length * 0.5f);
}

kiln::Vec2 IsoNode::getWorldCenter() const
{
    if (!scene)
        return kiln::Vec2::ZERO;
    if (!view)
        return scene->gridToWorld(kiln::Vec2(x, y));
    // Rotation and skew are left out: map views are upright.
    const kiln::Size& size = view->getContentSize();
    const kiln::Vec2& anchor = view->getAnchorPointInPoints();
    const kiln::Vec2& position = view->getPosition();
    const kiln::Vec2 centre(position.x + (size.width * 0.5f - anchor.x) * view->getScaleX(),
        position.y + (size.height * 0.5f - anchor.y) * view->getScaleY());
    // The node layer sits at the map node's origin.
    const kiln::Vec2 world = scene->getMapNode() ? scene->getMapNode()->convertToWorldSpace(centre) : centre;
    return kiln::Director::getInstance()->convertToUI(world);
}

void IsoNode::setGridPosition(float gridX, float gridY)
{
    x = gridX;
    y = gridY;
    if (view && scene) {
        view->setPosition(scene->gridToMap(kiln::Vec2(x, y)));
        setZOrder(static_cast<int>(x + y - width));
    }
}

void IsoNode::setZOrder(int z)
{
    if (!view)
        return;
    if (kiln::Node* parent = view->getParent())
        parent->reorderChild(view, static_cast<float>(z));
    else
        view->setLocalZOrder(static_cast<float>(z));
}

int IsoNode::getViewZOrder() const
{
    return view ? static_cast<int>(view->getLocalZOrder()) : 0;
}

} // namespace ostrel
