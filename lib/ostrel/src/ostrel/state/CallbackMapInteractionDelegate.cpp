#include "ostrel/state/CallbackMapInteractionDelegate.h"

#include "ostrel/isomap/IsoNode.h"

namespace ostrel {

namespace {
std::size_t slot(CallbackMapInteractionDelegate::NodeEvent event)
{
    return static_cast<std::size_t>(event);
}
} // namespace

CallbackMapInteractionDelegate::CallbackMapInteractionDelegate() = default;

CallbackMapInteractionDelegate::~CallbackMapInteractionDelegate() = default;

void CallbackMapInteractionDelegate::addHandler(NodeEvent event, NodeHandler handler)
{
    _handlers[slot(event)].push_back(std::move(handler));
}

void CallbackMapInteractionDelegate::addHandler(NodeEvent event, std::uint32_t kind, NodeHandler handler)
{
    _kindHandlers[slot(event)].emplace_back(kind, std::move(handler));
}

void CallbackMapInteractionDelegate::addOnEmptyTileTapped(EmptyTileHandler handler)
{
    _emptyTileHandlers.push_back(std::move(handler));
}

void CallbackMapInteractionDelegate::setOnZoomChanged(ZoomHandler handler)
{
    _onZoomChanged = std::move(handler);
}

bool CallbackMapInteractionDelegate::dispatch(NodeEvent event, IsoNode* node, const kiln::Vec2& point) const
{
    // Each callback runs from a copy, found by index, and the delegate's life is checked
    // after it: a callback may register more callbacks or end the map state that owns this
    // delegate.
    const std::weak_ptr<bool> alive = _alive;
    const auto& plain = _handlers[slot(event)];
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const NodeHandler handler = plain[i];
        if (handler && handler(node, point)) {
            return true;
        }
        if (alive.expired()) {
            return false;
        }
    }
    if (node == nullptr) {
        return false;
    }
    const std::uint32_t kind = node->getKey();
    const auto& filtered = _kindHandlers[slot(event)];
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        if (filtered[i].first != kind) {
            continue;
        }
        const NodeHandler handler = filtered[i].second;
        if (handler && handler(node, point)) {
            return true;
        }
        if (alive.expired()) {
            return false;
        }
    }
    return false;
}

bool CallbackMapInteractionDelegate::onTap(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::Tap, node, point);
}

bool CallbackMapInteractionDelegate::onTouchBegan(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::TouchBegan, node, point);
}

bool CallbackMapInteractionDelegate::onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::TouchEndedAfterPan, node, point);
}

bool CallbackMapInteractionDelegate::onDragBegan(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::DragBegan, node, point);
}

bool CallbackMapInteractionDelegate::onDragMoved(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::DragMoved, node, point);
}

bool CallbackMapInteractionDelegate::onDragEnded(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::DragEnded, node, point);
}

bool CallbackMapInteractionDelegate::onReservedEvent1(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::Reserved1, node, point);
}

bool CallbackMapInteractionDelegate::onReservedEvent2(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::Reserved2, node, point);
}

bool CallbackMapInteractionDelegate::onTapPriority(IsoNode* node, const kiln::Vec2& point)
{
    return dispatch(NodeEvent::TapPriority, node, point);
}

bool CallbackMapInteractionDelegate::onEmptyTileTapped(const kiln::Vec2& tile)
{
    const std::weak_ptr<bool> alive = _alive;
    for (std::size_t i = 0; i < _emptyTileHandlers.size(); ++i) {
        const EmptyTileHandler handler = _emptyTileHandlers[i];
        if (handler && handler(tile)) {
            return true;
        }
        if (alive.expired()) {
            return false;
        }
    }
    return false;
}

void CallbackMapInteractionDelegate::onZoomChanged(float scale)
{
    if (_onZoomChanged) {
        // A copy: the callback may replace itself.
        const ZoomHandler handler = _onZoomChanged;
        handler(scale);
    }
}

} // namespace ostrel
