#include "ostrel/social/FriendsManager.h"

#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/realtime/WAMPNetworkConnection.h"

namespace ostrel {

FriendsManager::FriendsManager() = default;

FriendsManager::~FriendsManager()
{
    shutdown();
}

void FriendsManager::setConnectionManager(std::shared_ptr<ConnectionManager> manager)
{
    joinedConnection.disconnect();
    leftConnection.disconnect();
    eventsConnection.disconnect();
    connectionManager = std::move(manager);
    if (!connectionManager || isShutdown()) {
        setOnline(false);
        return;
    }
    // A session joined before the wiring counts too.
    WAMPNetworkConnection* session = connectionManager->getSession();
    setOnline(session && session->isJoined());
    joinedConnection = connectionManager->joined.connect([this] { setOnline(true); });
    leftConnection = connectionManager->left.connect([this](bool) { setOnline(false); });
    eventsConnection = connectionManager->eventReceived.connect(
        [this](int type, std::string topic, AttrDictionary payload) {
            eventReceived.emit(type, std::move(topic), std::move(payload));
        });
}

void FriendsManager::setOnline(bool value)
{
    if (online == value)
        return;
    online = value;
    onlineChanged.emit(value);
}

void FriendsManager::onShutdown()
{
    if (connectionManager)
        connectionManager->shutdown();
    joinedConnection.disconnect();
    leftConnection.disconnect();
    eventsConnection.disconnect();
    online = false;
}

} // namespace ostrel
