// Feeds arbitrary bytes to the realtime channel as one complete text message from the
// router: the websocket's parse step, then the WAMP session's dispatch, on a session that
// is joined and has a pending call, a pending acknowledged publication and an attached
// subscription. Whatever the bytes, nothing may crash, and the reset that follows must
// leave nothing pending.
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/WAMPNetworkConnection.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // No manager: nothing the session writes leaves the process.
    auto connection = std::make_shared<ostrel::LibWebsocketConnection>(nullptr, std::string());
    ostrel::WAMPNetworkConnection session(connection);
    connection->setMessageCallback([&session](const ostrel::Attr& message) { session.onMessage(message); });

    session.join("", ostrel::AttrDictionary());
    const std::string welcome = "[2,1,{}]";
    connection->onReceive(welcome.data(), welcome.size(), true);
    if (!session.isJoined())
        std::abort();
    session.attachSubscription({ 5, "topic" }, [](const ostrel::AttrList&, const ostrel::AttrDictionary&) { });
    int answers = 0;
    session.call("p", ostrel::AttrList(), ostrel::AttrDictionary(),
        [&answers](ostrel::Petition, const ostrel::AttrList&, const ostrel::AttrDictionary&) { ++answers; });
    session.publish("topic", nullptr, true,
        [&answers](ostrel::Petition, const ostrel::WAMPNetworkConnection::Publication&) { ++answers; });

    connection->onReceive(reinterpret_cast<const char*>(bytes), size, true);
    if (connection->receivedBytes() != 0)
        std::abort();
    session.onConnectionReset();
    // Each of the two requests is answered exactly once: by the router or by the reset.
    if (answers != 2 || session.pendingCallCount() != 0 || session.pendingPublishCount() != 0)
        std::abort();
    return 0;
}
