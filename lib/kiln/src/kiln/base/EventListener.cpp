#include "kiln/base/EventListener.h"

namespace kiln {

EventListener::EventListener() = default;
EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

bool EventListener::checkAvailable()
{
    return static_cast<bool>(_onEvent);
}

void EventListener::notifyStateChanged()
{
    if (!_onStateChanged)
        return;
    // Called through a copy: the callback may replace or clear itself.
    auto callback = _onStateChanged;
    callback();
}

void EventListener::setEnabled(bool enabled)
{
    if (_isEnabled == enabled)
        return;
    _isEnabled = enabled;
    notifyStateChanged();
}

void EventListener::setPaused(bool paused)
{
    if (_paused == paused)
        return;
    _paused = paused;
    notifyStateChanged();
}

void EventListener::setRegistered(bool registered)
{
    if (_isRegistered == registered)
        return;
    _isRegistered = registered;
    notifyStateChanged();
}

} // namespace kiln
