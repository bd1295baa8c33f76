#pragma once

#include "kiln/base/Ref.h"

#include <string>

namespace kiln {

class Event;
class Node;

// Delivers input and notification events to registered listeners. This is the frame
// loop's view of the dispatcher: the node and director hooks that keep listeners in
// step with the scene graph. Listener registration and delivery come with the input
// layer. Main thread only.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The node's drawing order changed: its listeners must be re-sorted.
    void setDirtyForNode(Node* node);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

private:
    bool _isEnabled = false;
};

} // namespace kiln
