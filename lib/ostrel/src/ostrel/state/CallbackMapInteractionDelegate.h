#pragma once

#include "ostrel/state/MapInteractionDelegate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ostrel {

// A map delegate made of registered callbacks instead of overridden handlers: a map state
// that needs every touch on the map for itself (moving or placing a building) registers
// what it wants per event. A node event goes first to the callbacks registered for every
// node, in registration order, then to those registered for the node's kind (its key); the
// first callback that answers true ends the search, and with none the event is not handled.
// Taps on empty ground go to their own list the same way; zoom changes go to one optional
// callback. Callbacks are never removed: the delegate's owner destroys it with them.
// A callback may register further callbacks, or destroy the delegate (the search then ends).
// Main thread only.
class CallbackMapInteractionDelegate : public virtual MapInteractionDelegate {
public:
    // The node events, in the order of the interaction interface.
    enum class NodeEvent {
        Tap,
        TouchBegan,
        TouchEndedAfterPan,
        DragBegan,
        DragMoved,
        DragEnded,
        Reserved1,
        Reserved2,
        TapPriority,
    };
    static constexpr std::size_t kNodeEventCount = 9;

    using NodeHandler = std::function<bool(IsoNode* node, const kiln::Vec2& point)>;
    using EmptyTileHandler = std::function<bool(const kiln::Vec2& tile)>;
    using ZoomHandler = std::function<void(float scale)>;

    CallbackMapInteractionDelegate();
    CallbackMapInteractionDelegate(const CallbackMapInteractionDelegate&) = delete;
    CallbackMapInteractionDelegate& operator=(const CallbackMapInteractionDelegate&) = delete;
    ~CallbackMapInteractionDelegate() override;

    // Appends a callback for every node, or for the nodes whose key is kind.
    void addHandler(NodeEvent event, NodeHandler handler);
    void addHandler(NodeEvent event, std::uint32_t kind, NodeHandler handler);
    void addOnTap(NodeHandler h) { addHandler(NodeEvent::Tap, std::move(h)); }
    void addOnTap(std::uint32_t kind, NodeHandler h) { addHandler(NodeEvent::Tap, kind, std::move(h)); }
    void addOnTouchBegan(NodeHandler h) { addHandler(NodeEvent::TouchBegan, std::move(h)); }
    void addOnTouchBegan(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::TouchBegan, kind, std::move(h));
    }
    void addOnTouchEndedAfterPan(NodeHandler h) { addHandler(NodeEvent::TouchEndedAfterPan, std::move(h)); }
    void addOnTouchEndedAfterPan(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::TouchEndedAfterPan, kind, std::move(h));
    }
    void addOnDragBegan(NodeHandler h) { addHandler(NodeEvent::DragBegan, std::move(h)); }
    void addOnDragBegan(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::DragBegan, kind, std::move(h));
    }
    void addOnDragMoved(NodeHandler h) { addHandler(NodeEvent::DragMoved, std::move(h)); }
    void addOnDragMoved(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::DragMoved, kind, std::move(h));
    }
    void addOnDragEnded(NodeHandler h) { addHandler(NodeEvent::DragEnded, std::move(h)); }
    void addOnDragEnded(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::DragEnded, kind, std::move(h));
    }
    void addOnTapPriority(NodeHandler h) { addHandler(NodeEvent::TapPriority, std::move(h)); }
    void addOnTapPriority(std::uint32_t kind, NodeHandler h)
    {
        addHandler(NodeEvent::TapPriority, kind, std::move(h));
    }
    // Appends a callback for taps that hit no node.
    void addOnEmptyTileTapped(EmptyTileHandler handler);
    // Replaces the zoom callback (an empty one turns it off).
    void setOnZoomChanged(ZoomHandler handler);

    bool onTap(IsoNode* node, const kiln::Vec2& point) override;
    bool onTouchBegan(IsoNode* node, const kiln::Vec2& point) override;
    bool onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragBegan(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragMoved(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragEnded(IsoNode* node, const kiln::Vec2& point) override;
    bool onReservedEvent1(IsoNode* node, const kiln::Vec2& point) override;
    bool onReservedEvent2(IsoNode* node, const kiln::Vec2& point) override;
    bool onTapPriority(IsoNode* node, const kiln::Vec2& point) override;
    bool onEmptyTileTapped(const kiln::Vec2& tile) override;
    void onZoomChanged(float scale) override;

private:
    bool dispatch(NodeEvent event, IsoNode* node, const kiln::Vec2& point) const;

    std::vector<EmptyTileHandler> _emptyTileHandlers;
    std::array<std::vector<NodeHandler>, kNodeEventCount> _handlers;
    std::array<std::vector<std::pair<std::uint32_t, NodeHandler>>, kNodeEventCount> _kindHandlers;
    ZoomHandler _onZoomChanged;
    // Expires with the delegate, so that a dispatch notices when a callback destroyed it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace ostrel
