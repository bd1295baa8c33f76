#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/realtime/INetworkConnection.h"
#include "ostrel/realtime/WAMPNetworkConnection.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class IDeviceInfo;
class IRealtimeLoginData;
class LibWebsocketConnection;
class LibWebsocketConnectionsManager;
class Scheduler;

// The framework service that owns the realtime channel: the libwebsockets context, the
// websocket and the WAMP session on top. It keeps the socket open while the application
// is in the foreground, joins as soon as the socket opens, pings, reconnects and joins
// again on timers, sends remote calls with retries and turns the router's events into
// signals. Main thread only: the libraries are serviced from its per-frame update, so
// every answer and signal arrives on the main thread. Shutting down from inside one of
// its own callbacks is allowed (the context is destroyed once servicing returns).
class ConnectionManager : public BaseService<ConnectionManager>,
                          public std::enable_shared_from_this<ConnectionManager>,
                          public Service {
public:
    struct Config {
        std::string name;
        bool enabled = false;
        float pingInterval = 10.0f;
        float reconnectInterval = 10.0f;
        int32_t rpcRetries = 1;
        int64_t backgroundTimeout = 0;
        bool leaveOnBackground = false;
        bool leaveAfterBackgroundTimeout = false;
        bool pingOnResume = false;
        // Certificates the client trusts instead of the system's store (tests only;
        // empty in the game).
        std::string caFile;

        void setEnabled(bool value) { enabled = value; }
        void setLeaveAfterBackgroundTimeout(int64_t seconds)
        {
            backgroundTimeout = seconds;
            leaveOnBackground = false;
            leaveAfterBackgroundTimeout = true;
        }
        void setPingOnResume() { pingOnResume = true; }
        void setReconnectInterval(float seconds) { reconnectInterval = seconds > 0 ? seconds : 0; }
    };

    using RpcCallback = std::function<void(Petition, const AttrList&, const AttrDictionary&)>;
    using PublishCallback = std::function<void(Petition, const WAMPNetworkConnection::Publication&)>;

    // One remote call and its retries.
    struct Rpc {
        std::string procedure;
        AttrDictionary parameters;
        RpcCallback callback;
        Petition petition;
        bool retry = false;
        int32_t retriesLeft = 0;
    };

    ConnectionManager();
    explicit ConnectionManager(Config config);
    ~ConnectionManager() override;

    void setup(std::shared_ptr<IDeviceInfo> platform, std::shared_ptr<Scheduler> scheduler,
        std::shared_ptr<IRealtimeLoginData> loginData);

    void connect(const std::string& url, const std::string& pinnedPublicKey);
    void tryConnect();
    void join();
    void leave();
    Petition sendRpc(
        const std::string& procedure, AttrDictionary parameters, RpcCallback callback, bool retry);
    // Acknowledged exactly when a callback is given.
    Petition publish(const std::string& topic, std::unique_ptr<Attr> payload, PublishCallback callback);
    void subscribeTopic(
        const std::string& topicName, const WAMPNetworkConnection::Subscription& subscription);
    void update(float elapsed);

    void onBackground();
    void onForeground();

    const Config& getConfig() const { return config; }
    LibWebsocketConnection* getConnection() const { return connection.get(); }
    WAMPNetworkConnection* getSession() const { return session.get(); }
    LibWebsocketConnectionsManager* getWebsockets() const { return websockets.get(); }
    size_t pendingRpcCount() const { return calls.size(); }
    size_t petitionCount() const { return registry.size(); }
    bool isConnectWanted() const { return connectWanted; }

    Signal<> joined;
    Signal<bool> left;
    Signal<bool> connectedChanged;
    Signal<Error> rpcFailed;
    // Errors reported to the game; nothing in the channel emits it yet.
    Signal<Error> errorReceived;
    Signal<int, std::string, AttrDictionary> eventReceived;
    Signal<int, std::string, AttrDictionary> pendingNotification;
    Signal<AttrDictionary> servicesReceived;

protected:
    void onShutdown() override;

private:
    void onStateChanged(INetworkConnection::State from, INetworkConnection::State to);
    void onJoined(Petition petition, const AttrDictionary& details);
    void onLeft(Petition petition, const std::string& reason);
    void send(size_t index);
    bool shouldRetry(const Rpc& rpc) const;
    void retry(size_t index);
    void schedule(const char* key, bool& flag, std::function<void()> callback);
    void unschedule(const char* key, bool& flag);

    bool shutDown = false;
    std::shared_ptr<IDeviceInfo> platform;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<IRealtimeLoginData> loginData;
    ScopedSignalConnection restartConnection;
    ScopedSignalConnection backgroundConnection;
    ScopedSignalConnection foregroundConnection;
    std::unique_ptr<LibWebsocketConnectionsManager> websockets;
    std::shared_ptr<LibWebsocketConnection> connection;
    std::unique_ptr<WAMPNetworkConnection> session;
    Config config;
    PetitionRegistry registry;
    std::vector<Rpc> calls;
    int64_t backgroundedAt = 0;
    bool inForeground = true;
    bool connectWanted = false;
    bool reconnectTimerOn = false;
    bool reconnectNow = false;
    bool joinTimerOn = false;
    bool pingTimerOn = false;
    // The socket was connected before it went down (an immediate attempt is due).
    bool lostConnection = false;
};

// The game's configuration of the manager from its remote settings:
// "SEND_PING_ON_APP_RESUME" (default true), "RECONNECT_WHEN_IN_FOREGROUND_TIMEOUT"
// (default 120, leaving after that long in the background), and a reconnect interval
// drawn once between "RECONNECT_INTERVAL_MIN" and "RECONNECT_INTERVAL_MAX" (defaults 5.0
// and 15.0). `draw` picks a value between two bounds (uniformly at random by default).
ConnectionManager::Config connectionManagerConfigFromSettings(
    const AttrDictionary& settings, const std::function<float(float, float)>& draw = {});

} // namespace ostrel
