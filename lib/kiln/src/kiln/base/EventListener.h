#pragma once

#include "kiln/base/Ref.h"

#include <functional>
#include <string>

namespace kiln {

class Event;
class Node;

// Base of every listener the event dispatcher holds. A listener is bound either to a
// node (scene-graph priority 0: served in drawing order, paused while the node is not
// running) or to a fixed non-zero priority. The dispatcher owns the registered flag;
// every change of registered, paused or enabled calls the state-change callback.
// Main thread only.
class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener may be registered (its callbacks are set).
    virtual bool checkAvailable();
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled);
    bool isEnabled() const { return _isEnabled; }

    void setPaused(bool paused);
    bool isPaused() const { return _paused; }

    void setRegistered(bool registered);
    bool isRegistered() const { return _isRegistered; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }

    void setFixedPriority(int priority) { _fixedPriority = priority; }
    int getFixedPriority() const { return _fixedPriority; }

    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    const std::function<void(Event*)>& getOnEvent() const { return _onEvent; }

    std::function<void()> _onStateChanged;

protected:
    EventListener();

    void notifyStateChanged();
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

} // namespace kiln
