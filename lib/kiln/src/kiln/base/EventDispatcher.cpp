#include "kiln/base/EventDispatcher.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"
#include "kiln/renderer/Camera.h"

#include <algorithm>

namespace kiln {
namespace {

const std::string FOCUS_LISTENER_ID = "__cc_focus_event";

EventListener::ListenerID listenerIdOf(Event* event)
{
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return FOCUS_LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    default:
        return {};
    }
}

bool isServable(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Keeps the dispatch depth right on every way out of a dispatch.
class DispatchGuard {
public:
    explicit DispatchGuard(int& depth)
        : _depth(depth)
    {
        ++_depth;
    }
    ~DispatchGuard() { --_depth; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& _depth;
};

} // namespace

// ---------------------------------------------------------------------------------
// EventListenerVector

size_t EventDispatcher::EventListenerVector::size() const
{
    size_t count = 0;
    if (_fixedListeners)
        count += _fixedListeners->size();
    if (_sceneGraphListeners)
        count += _sceneGraphListeners->size();
    return count;
}

bool EventDispatcher::EventListenerVector::empty() const
{
    return (!_fixedListeners || _fixedListeners->empty())
        && (!_sceneGraphListeners || _sceneGraphListeners->empty());
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    auto& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (!list) {
        list = std::make_unique<std::vector<EventListener*>>();
        list->reserve(100);
    }
    list->push_back(listener);
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners()
{
    _sceneGraphListeners.reset();
}

void EventDispatcher::EventListenerVector::clearFixedListeners()
{
    _fixedListeners.reset();
    _gt0Index = 0;
}

void EventDispatcher::EventListenerVector::clear()
{
    clearSceneGraphListeners();
    clearFixedListeners();
}

// ---------------------------------------------------------------------------------
// Construction

EventDispatcher::EventDispatcher()
{
    _internalCustomListenerIDs.insert("event_come_to_foreground");
    _internalCustomListenerIDs.insert("event_come_to_background");
    _internalCustomListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher()
{
    setExclusiveTouchListener(nullptr);
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
    // Listeners still queued under an id that has no vector yet.
    for (EventListener* listener : _toAddedListeners) {
        listener->setRegistered(false);
        listener->release();
    }
    _toAddedListeners.clear();
}

bool EventDispatcher::isInternalCustomID(const ListenerID& listenerID) const
{
    return _internalCustomListenerIDs.count(listenerID) != 0;
}

// ---------------------------------------------------------------------------------
// Registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener in use is not added a second time: two entries would be released
    // twice.
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || fixedPriority == 0 || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener)
        addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener)
{
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _toAddedListeners.push_back(listener);
    listener->retain();
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const ListenerID& listenerID = listener->getListenerID();
    auto& slot = _listenerMap[listenerID];
    if (!slot)
        slot = std::make_unique<EventListenerVector>();
    slot->push_back(listener);

    if (listener->getFixedPriority() != 0) {
        setDirty(listenerID, FIXED_PRIORITY);
        return;
    }
    setDirty(listenerID, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    associateNodeAndEventListener(node, listener);
    if (node->isRunning())
        resumeEventListenersForTarget(node);
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto it = _nodeListenersMap.find(node);
    if (it == _nodeListenersMap.end())
        return;
    auto& listeners = it->second;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
    if (listeners.empty())
        _nodeListenersMap.erase(it);
}

void EventDispatcher::releaseListener(EventListener* listener)
{
    if (listener && listener == _exclusiveTouchListener)
        setExclusiveTouchListener(nullptr);
    if (listener)
        listener->release();
}

// ---------------------------------------------------------------------------------
// Removal

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;
    if (std::find(_toRemovedListeners.begin(), _toRemovedListeners.end(), listener)
        != _toRemovedListeners.end())
        return;

    bool isFound = false;
    auto removeFrom = [&](std::vector<EventListener*>* listeners) {
        if (!listeners)
            return;
        auto it = std::find(listeners->begin(), listeners->end(), listener);
        if (it == listeners->end())
            return;
        isFound = true;
        listener->retain();
        listener->setRegistered(false);
        if (Node* node = listener->getAssociatedNode()) {
            dissociateNodeAndEventListener(node, listener);
            listener->setAssociatedNode(nullptr);
        }
        if (_inDispatch == 0) {
            // The state-change callback above may have touched the list: find it
            // again.
            auto again = std::find(listeners->begin(), listeners->end(), listener);
            if (again != listeners->end()) {
                listeners->erase(again);
                releaseListener(listener);
            }
        } else {
            _toRemovedListeners.push_back(listener);
        }
    };

    for (auto it = _listenerMap.begin(); it != _listenerMap.end(); ++it) {
        EventListenerVector* listeners = it->second.get();
        const ListenerID listenerID = it->first;
        removeFrom(listeners->getSceneGraphPriorityListeners());
        if (isFound) {
            setDirty(listenerID, SCENE_GRAPH_PRIORITY);
        } else {
            removeFrom(listeners->getFixedPriorityListeners());
            if (isFound)
                setDirty(listenerID, FIXED_PRIORITY);
        }
        if (!isFound)
            continue;
        auto current = _listenerMap.find(listenerID);
        if (current != _listenerMap.end() && current->second->empty() && _inDispatch == 0) {
            _priorityDirtyFlagMap.erase(listenerID);
            _listenerMap.erase(current);
        }
        break;
    }

    if (isFound) {
        listener->release();
        return;
    }
    auto queued = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (queued != _toAddedListeners.end()) {
        _toAddedListeners.erase(queued);
        listener->setRegistered(false);
        releaseListener(listener);
    }
}

void EventDispatcher::removeEventListenersForListenerID(const ListenerID& listenerID)
{
    auto it = _listenerMap.find(listenerID);
    if (it != _listenerMap.end()) {
        EventListenerVector* listeners = it->second.get();
        auto removeAll = [&](std::vector<EventListener*>* list) {
            if (!list)
                return;
            // A copy: state-change callbacks run while the list is being emptied.
            const std::vector<EventListener*> snapshot = *list;
            for (EventListener* listener : snapshot) {
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (_inDispatch == 0) {
                    auto found = std::find(list->begin(), list->end(), listener);
                    if (found != list->end()) {
                        list->erase(found);
                        releaseListener(listener);
                    }
                }
            }
        };
        removeAll(listeners->getSceneGraphPriorityListeners());
        removeAll(listeners->getFixedPriorityListeners());
        _priorityDirtyFlagMap.erase(listenerID);
        if (_inDispatch == 0) {
            auto current = _listenerMap.find(listenerID);
            if (current != _listenerMap.end() && current->second->empty())
                _listenerMap.erase(current);
        }
    }

    for (auto queued = _toAddedListeners.begin(); queued != _toAddedListeners.end();) {
        EventListener* listener = *queued;
        if (listener->getListenerID() == listenerID) {
            queued = _toAddedListeners.erase(queued);
            listener->setRegistered(false);
            releaseListener(listener);
        } else {
            ++queued;
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners()
{
    bool cleanMap = true;
    std::vector<ListenerID> ids;
    ids.reserve(_listenerMap.size());
    for (const auto& entry : _listenerMap) {
        if (isInternalCustomID(entry.first))
            cleanMap = false;
        else
            ids.push_back(entry.first);
    }
    for (const ListenerID& id : ids)
        removeEventListenersForListenerID(id);
    if (_inDispatch == 0 && cleanMap) {
        _listenerMap.clear();
        _priorityDirtyFlagMap.clear();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }

    for (auto queued = _toAddedListeners.begin(); queued != _toAddedListeners.end();) {
        EventListener* listener = *queued;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            queued = _toAddedListeners.erase(queued);
            listener->setRegistered(false);
            releaseListener(listener);
        } else {
            ++queued;
        }
    }

    if (recursive) {
        for (Node* child : target->getChildren())
            removeEventListenersForTarget(child, true);
    }
}

// ---------------------------------------------------------------------------------
// Node state

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners)
            listener->setPaused(true);
    }
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(true);
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners)
            listener->setPaused(false);
    }
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(false);
    }
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren())
            resumeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::setDirtyForNode(Node* node)
{
    if (!node)
        return;
    if (_nodeListenersMap.count(node) != 0)
        _dirtyNodes.insert(node);
    for (Node* child : node->getChildren())
        setDirtyForNode(child);
}

// ---------------------------------------------------------------------------------
// Queries

bool EventDispatcher::hasEventListener(const ListenerID& listenerID) const
{
    return getListeners(listenerID) != nullptr;
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const ListenerID& listenerID) const
{
    auto it = _listenerMap.find(listenerID);
    return it == _listenerMap.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------------
// Touch control

void EventDispatcher::disableTouches()
{
    if (++_touchLockCount == 1)
        _isTouchEnabled = false;
}

void EventDispatcher::enableTouches()
{
    // An unpaired enable must not drive the count below zero: the next disable
    // would then leave touches on.
    if (_touchLockCount == 0)
        return;
    if (--_touchLockCount == 0)
        _isTouchEnabled = true;
}

void EventDispatcher::setExclusiveTouchListener(EventListenerTouchOneByOne* listener)
{
    if (listener == _exclusiveTouchListener)
        return;
    if (_exclusiveTouchListener)
        _exclusiveTouchListener->_onStateChanged = nullptr;
    _exclusiveTouchListener = listener;
    if (listener)
        listener->_onStateChanged = [this, listener]() { checkExclusiveTouchListener(listener); };
}

void EventDispatcher::checkExclusiveTouchListener(EventListenerTouchOneByOne* listener)
{
    if (listener != _exclusiveTouchListener)
        return;
    if (listener->isEnabled() && !listener->isPaused() && listener->isRegistered())
        return;
    listener->cancelClaimedTouches();
    setExclusiveTouchListener(nullptr);
}

// ---------------------------------------------------------------------------------
// Sorting

void EventDispatcher::setDirty(const ListenerID& listenerID, DirtyFlag flag)
{
    _priorityDirtyFlagMap[listenerID] |= flag;
}

void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    if (_dirtyNodes.empty())
        return;
    for (Node* node : _dirtyNodes) {
        auto it = _nodeListenersMap.find(node);
        if (it == _nodeListenersMap.end())
            continue;
        for (EventListener* listener : it->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(const ListenerID& listenerID)
{
    auto it = _priorityDirtyFlagMap.find(listenerID);
    if (it == _priorityDirtyFlagMap.end() || it->second == NONE)
        return;
    const uint8_t dirtyFlag = it->second;
    it->second = NONE;

    if (dirtyFlag & FIXED_PRIORITY)
        sortEventListenersOfFixedPriority(listenerID);
    if (dirtyFlag & SCENE_GRAPH_PRIORITY) {
        Node* rootNode = Director::getInstance()->getRunningScene();
        if (rootNode)
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        else
            _priorityDirtyFlagMap[listenerID] = SCENE_GRAPH_PRIORITY;
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const ListenerID& listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners || !listeners->getFixedPriorityListeners())
        return;
    auto* fixed = listeners->getFixedPriorityListeners();
    std::sort(fixed->begin(), fixed->end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    size_t index = 0;
    while (index < fixed->size() && (*fixed)[index]->getFixedPriority() < 0)
        ++index;
    listeners->setGt0Index(index);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const ListenerID& listenerID, Node* rootNode)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners || !listeners->getSceneGraphPriorityListeners())
        return;
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();

    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    ++_sceneGraphWalkCount;
    visitTarget(rootNode, true);

    auto priorityOf = [this](Node* node) {
        auto it = _nodePriorityMap.find(node);
        return it == _nodePriorityMap.end() ? 0 : it->second;
    };
    std::sort(sceneGraph->begin(), sceneGraph->end(), [&](const EventListener* a, const EventListener* b) {
        return priorityOf(a->getAssociatedNode()) > priorityOf(b->getAssociatedNode());
    });
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const size_t count = children.size();
    const bool hasListeners = _nodeListenersMap.count(node) != 0;

    size_t i = 0;
    if (count > 0) {
        for (; i < count; ++i) {
            Node* child = children.at(i);
            if (child && child->getLocalZOrder() < 0)
                visitTarget(child, false);
            else
                break;
        }
        if (hasListeners)
            _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
        for (; i < count; ++i) {
            Node* child = children.at(i);
            if (child)
                visitTarget(child, false);
        }
    } else if (hasListeners) {
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    }

    if (!isRootNode)
        return;
    std::vector<float> globalZOrders;
    globalZOrders.reserve(_globalZOrderNodeMap.size());
    for (const auto& entry : _globalZOrderNodeMap)
        globalZOrders.push_back(entry.first);
    std::sort(globalZOrders.begin(), globalZOrders.end());
    for (float globalZ : globalZOrders) {
        for (Node* n : _globalZOrderNodeMap[globalZ])
            _nodePriorityMap[n] = ++_nodePriorityIndex;
    }
    _globalZOrderNodeMap.clear();
}

// ---------------------------------------------------------------------------------
// Dispatch

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event)
        return;

    updateDirtyFlagForSceneGraph();
    DispatchGuard guard(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        auto* touchEvent = static_cast<EventTouch*>(event);
        const auto code = touchEvent->getEventCode();
        if ((_isTouchEnabled && (!_exclusiveTouchListener || code != EventTouch::EventCode::BEGAN))
            || code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
            dispatchTouchEvent(touchEvent);
        return;
    }

    const ListenerID listenerID = listenerIdOf(event);
    sortEventListeners(listenerID);
    if (EventListenerVector* listeners = getListeners(listenerID)) {
        auto onEvent = [event](EventListener* listener) {
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->getOnEvent())
                listener->getOnEvent()(event);
            return event->isStopped();
        };
        if (event->getType() == Event::Type::MOUSE)
            dispatchTouchEventToListeners(listeners, onEvent);
        else
            dispatchEventToListeners(listeners, onEvent);
    }
    updateListeners(event);
}

void EventDispatcher::dispatchEventToListeners(
    EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent)
{
    if (!listeners)
        return;
    auto* fixed = listeners->getFixedPriorityListeners();
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();

    // Indexes, not iterators: a nested dispatch may re-sort these lists in place.
    size_t i = 0;
    if (fixed) {
        for (; i < std::min(listeners->getGt0Index(), fixed->size()); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isServable(listener) && onEvent(listener))
                return;
        }
    }
    if (sceneGraph) {
        for (size_t j = 0; j < sceneGraph->size(); ++j) {
            EventListener* listener = (*sceneGraph)[j];
            if (isServable(listener) && onEvent(listener))
                return;
        }
    }
    if (fixed) {
        for (; i < fixed->size(); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isServable(listener) && onEvent(listener))
                return;
        }
    }
}

void EventDispatcher::dispatchTouchEventToListeners(
    EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent)
{
    if (!listeners)
        return;
    auto* fixed = listeners->getFixedPriorityListeners();
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();

    size_t i = 0;
    if (fixed) {
        for (; i < std::min(listeners->getGt0Index(), fixed->size()); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isServable(listener) && onEvent(listener))
                return;
        }
    }

    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene && sceneGraph) {
        std::vector<EventListener*> servable;
        servable.reserve(sceneGraph->size());
        for (EventListener* listener : *sceneGraph) {
            if (isServable(listener))
                servable.push_back(listener);
        }
        // The camera drawn last is served first; each camera offers the event to the
        // nodes it draws. A copy, since a callback may add or remove cameras.
        const std::vector<Camera*> cameras = scene->getCameras();
        bool stopped = false;
        for (auto it = cameras.rbegin(); it != cameras.rend() && !stopped; ++it) {
            Camera* camera = *it;
            if (!camera->isVisible())
                continue;
            Camera::setVisitingCamera(camera);
            const unsigned short cameraFlag = camera->getCameraFlag();
            for (EventListener* listener : servable) {
                Node* node = listener->getAssociatedNode();
                if (!node || (node->getCameraMask() & cameraFlag) == 0)
                    continue;
                if (onEvent(listener)) {
                    stopped = true;
                    break;
                }
            }
        }
        Camera::setVisitingCamera(nullptr);
        if (stopped)
            return;
    }

    if (fixed) {
        for (; i < fixed->size(); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isServable(listener) && onEvent(listener))
                return;
        }
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOneListeners && !allAtOnceListeners)
        return;

    const bool needsMutableSet = oneByOneListeners && allAtOnceListeners;
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    const auto code = event->getEventCode();

    if (oneByOneListeners) {
        size_t position = 0;
        for (Touch* touch : originalTouches) {
            if (_exclusiveTouchListener && code == EventTouch::EventCode::BEGAN) {
                ++position;
                continue;
            }
            bool isSwallowed = false;
            auto onTouchEvent = [&](EventListener* l) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                if (!listener->isRegistered())
                    return false;
                event->setCurrentTarget(listener->getAssociatedNode());

                bool isClaimed = false;
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        if (isClaimed && listener->isRegistered()) {
                            listener->addClaimedTouch(touch);
                            if (listener->isExclusiveTouch())
                                setExclusiveTouchListener(listener);
                        }
                    }
                } else if (listener->hasClaimedTouch(touch)) {
                    isClaimed = true;
                    switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved)
                            listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (_exclusiveTouchListener == listener)
                            setExclusiveTouchListener(nullptr);
                        if (listener->onTouchEnded)
                            listener->onTouchEnded(touch, event);
                        if (listener->isRegistered())
                            listener->removeClaimedTouch(touch);
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (_exclusiveTouchListener == listener)
                            setExclusiveTouchListener(nullptr);
                        if (listener->onTouchCancelled)
                            listener->onTouchCancelled(touch, event);
                        if (listener->isRegistered())
                            listener->removeClaimedTouch(touch);
                        break;
                    default:
                        break;
                    }
                }

                if (event->isStopped()) {
                    updateListeners(event);
                    return true;
                }
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (needsMutableSet && position < mutableTouches.size()) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(position));
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };

            dispatchTouchEventToListeners(oneByOneListeners, onTouchEvent);
            if (event->isStopped())
                return;
            if (!isSwallowed)
                ++position;
        }
    }

    if (allAtOnceListeners && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            if (!listener->isRegistered())
                return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan)
                    listener->onTouchesBegan(mutableTouches, event);
                if (listener->isRegistered())
                    listener->addClaimedTouches(mutableTouches);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved)
                    listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded)
                    listener->onTouchesEnded(mutableTouches, event);
                if (listener->isRegistered())
                    listener->removeClaimedTouches(mutableTouches);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled)
                    listener->onTouchesCancelled(mutableTouches, event);
                if (listener->isRegistered())
                    listener->removeClaimedTouches(mutableTouches);
                break;
            }
            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            return false;
        };
        dispatchTouchEventToListeners(allAtOnceListeners, onTouchesEvent);
        if (event->isStopped())
            return;
    }

    if (_exclusiveTouchListener) {
        // Everybody else loses the touches it holds. Lists are copied because the
        // cancel callbacks run user code.
        auto cancelOthers = [this](const ListenerID& listenerID) {
            EventListenerVector* listeners = getListeners(listenerID);
            if (!listeners)
                return;
            std::vector<EventListener*> all;
            if (auto* sceneGraph = listeners->getSceneGraphPriorityListeners())
                all.insert(all.end(), sceneGraph->begin(), sceneGraph->end());
            if (auto* fixed = listeners->getFixedPriorityListeners())
                all.insert(all.end(), fixed->begin(), fixed->end());
            for (EventListener* listener : all) {
                if (listener != _exclusiveTouchListener)
                    static_cast<EventListenerTouch*>(listener)->cancelClaimedTouches();
            }
        };
        cancelOthers(EventListenerTouchOneByOne::LISTENER_ID);
        if (_exclusiveTouchListener)
            cancelOthers(EventListenerTouchAllAtOnce::LISTENER_ID);
    }

    updateListeners(event);
}

// ---------------------------------------------------------------------------------
// After a dispatch

void EventDispatcher::updateListenersOfID(const ListenerID& listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners)
        return;
    auto sweep = [this](std::vector<EventListener*>* list) {
        if (!list)
            return;
        for (size_t i = 0; i < list->size();) {
            EventListener* listener = (*list)[i];
            if (listener->isRegistered()) {
                ++i;
                continue;
            }
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            auto queued = std::find(_toRemovedListeners.begin(), _toRemovedListeners.end(), listener);
            if (queued != _toRemovedListeners.end())
                _toRemovedListeners.erase(queued);
            releaseListener(listener);
        }
    };
    sweep(listeners->getSceneGraphPriorityListeners());
    sweep(listeners->getFixedPriorityListeners());
    if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty())
        listeners->clearSceneGraphListeners();
    if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty())
        listeners->clearFixedListeners();
}

void EventDispatcher::updateListeners(Event* event)
{
    if (_inDispatch > 1)
        return;

    if (event->getType() == Event::Type::TOUCH) {
        updateListenersOfID(EventListenerTouchOneByOne::LISTENER_ID);
        updateListenersOfID(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        updateListenersOfID(listenerIdOf(event));
    }

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_toAddedListeners.empty()) {
        std::vector<EventListener*> toAdd;
        toAdd.swap(_toAddedListeners);
        for (EventListener* listener : toAdd)
            forceAddEventListener(listener);
    }

    if (!_toRemovedListeners.empty())
        cleanToRemovedListeners();
}

void EventDispatcher::cleanToRemovedListeners()
{
    std::vector<EventListener*> toRemove;
    toRemove.swap(_toRemovedListeners);
    for (EventListener* listener : toRemove) {
        // A listener that is in no list any more has already given back the
        // dispatcher's reference; releasing it again would free it twice.
        auto it = _listenerMap.find(listener->getListenerID());
        if (it == _listenerMap.end()) {
            if (listener == _exclusiveTouchListener)
                setExclusiveTouchListener(nullptr);
            continue;
        }
        EventListenerVector* listeners = it->second.get();
        bool found = false;
        auto eraseFrom = [&](std::vector<EventListener*>* list) {
            if (!list || found)
                return;
            auto at = std::find(list->begin(), list->end(), listener);
            if (at == list->end())
                return;
            found = true;
            list->erase(at);
            releaseListener(listener);
        };
        eraseFrom(listeners->getSceneGraphPriorityListeners());
        eraseFrom(listeners->getFixedPriorityListeners());
        if (!found) {
            if (listener == _exclusiveTouchListener)
                setExclusiveTouchListener(nullptr);
            continue;
        }
        if (listeners->getSceneGraphPriorityListeners()
            && listeners->getSceneGraphPriorityListeners()->empty())
            listeners->clearSceneGraphListeners();
        if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty())
            listeners->clearFixedListeners();
    }
}

} // namespace kiln
