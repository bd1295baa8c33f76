#pragma once

#include "kiln/base/EventListener.h"
#include "kiln/base/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class EventTouch;
class Node;

// Delivers every input and notification event (touches, keys, mouse, focus,
// custom events) to registered listeners, grouped per listener id and ordered
// by a fixed priority or by the drawing order of their node (the node on top is
// served first).
//
// Main thread only; nothing is locked. Re-entrant: callbacks may add or remove
// listeners and dispatch further events. Changes made during a dispatch take
// effect when the outermost dispatch ends: an added listener receives nothing
// until then, a removed one receives nothing more. Listeners are retained while
// registered; their nodes are not (a node removes its listeners before it
// dies).
//
// Touch control: a lock count (`disableTouches`/`enableTouches`) drops new
// touches while ends and cancels still reach the listeners that claimed them;
// an exclusive one-by-one listener that claims a touch becomes the only
// receiver of new touches and every other listener's claimed touches are
// cancelled.
class EventDispatcher : public Ref {
public:
    using ListenerID = EventListener::ListenerID;

    // The listeners of one id: fixed-priority ones (sorted ascending, the
    // negative ones first) and scene-graph ones (sorted by descending drawing
    // order).
    class EventListenerVector {
    public:
        EventListenerVector() = default;
        EventListenerVector(const EventListenerVector&) = delete;
        EventListenerVector& operator=(const EventListenerVector&) = delete;

        size_t size() const;
        bool empty() const;

        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        void clear();

        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners.get(); }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const
        {
            return _sceneGraphListeners.get();
        }
        size_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(size_t index) { _gt0Index = index; }

    private:
        std::unique_ptr<std::vector<EventListener*>> _fixedListeners;
        std::unique_ptr<std::vector<EventListener*>> _sceneGraphListeners;
        size_t _gt0Index = 0;
    };

    EventDispatcher();
    ~EventDispatcher() override;

    // Registration. A listener that fails `checkAvailable` is silently not added.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `fixedPriority` must not be 0 (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(
        const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForListenerID(const ListenerID& listenerID);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    // Keeps the listeners of the internal custom ids.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The drawing order of `node` or a descendant changed: re-sort at the next
    // dispatch.
    void setDirtyForNode(Node* node);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    bool hasEventListener(const ListenerID& listenerID) const;
    EventListenerVector* getListeners(const ListenerID& listenerID) const;

    // The plain three-phase walk: fixed priority < 0, scene-graph, fixed priority
    // > 0. Stops at the first callback returning true.
    void dispatchEventToListeners(
        EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);

    void disableTouches();
    void enableTouches();
    bool isTouchEnabled() const { return _isTouchEnabled; }
    void setExclusiveTouchListener(EventListenerTouchOneByOne* listener);
    EventListenerTouchOneByOne* getExclusiveTouchListener() const { return _exclusiveTouchListener; }

    // How many scene-tree walks the drawing-order sort has made (for
    // measurements).
    uint64_t getSceneGraphWalkCount() const { return _sceneGraphWalkCount; }

private:
    enum DirtyFlag : uint8_t {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void releaseListener(EventListener* listener);

    void dispatchTouchEvent(EventTouch* event);
    // The walk for touches and mouse events: scene-graph listeners are offered
    // the event once per visible camera of the running scene, last camera first.
    void dispatchTouchEventToListeners(
        EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);

    void updateListeners(Event* event);
    void updateListenersOfID(const ListenerID& listenerID);
    void cleanToRemovedListeners();
    void updateDirtyFlagForSceneGraph();

    void setDirty(const ListenerID& listenerID, DirtyFlag flag);
    void sortEventListeners(const ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const ListenerID& listenerID, Node* rootNode);
    void sortEventListenersOfFixedPriority(const ListenerID& listenerID);
    void visitTarget(Node* node, bool isRootNode);

    bool isInternalCustomID(const ListenerID& listenerID) const;
    void checkExclusiveTouchListener(EventListenerTouchOneByOne* listener);

    std::unordered_map<ListenerID, std::unique_ptr<EventListenerVector>> _listenerMap;
    std::unordered_map<ListenerID, uint8_t> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    std::vector<EventListener*> _toRemovedListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    bool _isTouchEnabled = true;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
    int _touchLockCount = 0;
    EventListenerTouchOneByOne* _exclusiveTouchListener = nullptr;
    uint64_t _sceneGraphWalkCount = 0;
};

} // namespace kiln
