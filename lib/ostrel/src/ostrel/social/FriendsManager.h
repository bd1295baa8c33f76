#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/util/AttrDictionary.h"

#include <memory>
#include <string>

namespace ostrel {

class ConnectionManager;

// The social framework's friends service. It follows the realtime channel it is wired
// to at set-up: whether a session is joined, and the channel's events, which it passes
// on through its own signals to the friends screens and the game's friends service.
// Main thread only.
class FriendsManager : public BaseService<FriendsManager>, public Service {
public:
    FriendsManager();
    ~FriendsManager() override;

    // Follows `manager` (none: follows nothing) from now on.
    void setConnectionManager(std::shared_ptr<ConnectionManager> manager);
    const std::shared_ptr<ConnectionManager>& getConnectionManager() const { return connectionManager; }
    bool isOnline() const { return online; }

    // A session was joined (true) or left or lost (false).
    Signal<bool> onlineChanged;
    // Every event of the channel: (type, topic, payload).
    Signal<int, std::string, AttrDictionary> eventReceived;

protected:
    // Shuts down the channel it holds, then disconnects from it.
    void onShutdown() override;

private:
    void setOnline(bool value);

    std::shared_ptr<ConnectionManager> connectionManager;
    ScopedSignalConnection joinedConnection;
    ScopedSignalConnection leftConnection;
    ScopedSignalConnection eventsConnection;
    bool online = false;
};

} // namespace ostrel
