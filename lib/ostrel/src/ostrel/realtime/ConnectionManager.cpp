#include "ostrel/realtime/ConnectionManager.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Random.h"

#include <charconv>
#include <ctime>
#include <utility>

namespace ostrel {

namespace {

constexpr const char* kUpdateKey = "connectionManager";
constexpr const char* kPingKey = "ping";
constexpr const char* kJoinKey = "joinWAMP";
constexpr const char* kReconnectKey = "reconnectWebsocket";
constexpr const char* kCloseRealm = "wamp.error.close_realm";

int64_t parseUserId(const std::string& text)
{
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

int64_t wallClockSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

ConnectionManager::ConnectionManager()
    : ConnectionManager(Config())
{
}

ConnectionManager::ConnectionManager(Config config_)
    : config(std::move(config_))
{
}

ConnectionManager::~ConnectionManager()
{
    shutdown();
}

void ConnectionManager::setup(std::shared_ptr<IDeviceInfo> platform_, std::shared_ptr<Scheduler> scheduler_,
    std::shared_ptr<IRealtimeLoginData> loginData_)
{
    if (shutDown || session)
        return;
    platform = std::move(platform_);
    scheduler = std::move(scheduler_);
    loginData = std::move(loginData_);

    restartConnection = gameResetSignal.connect([this] { leave(); }, 0);
    backgroundConnection = applicationDidEnterBackgroundSignal.connect([this] { onBackground(); }, -1000);
    foregroundConnection = applicationWillEnterForegroundSignal.connect([this] { onForeground(); }, 0);

    websockets = std::make_unique<LibWebsocketConnectionsManager>();
    websockets->setCaFile(config.caFile);
    websockets->createContext();
    if (scheduler) {
        scheduler->scheduleEveryFrame([this](float elapsed) { update(elapsed); }, this, kUpdateKey);
    }

    connection = std::make_shared<LibWebsocketConnection>(websockets.get(), std::string());
    if (platform)
        connection->setProxy(platform->getNetworkInfo());
    // Accepted only together with a pinned key (see the websocket's open step).
    connection->setAllowSelfSigned(true);
    connection->setProtocols({ "wamp.2.json" });

    session = std::make_unique<WAMPNetworkConnection>(connection);
    connection->stateChanged.connect(
        [this](INetworkConnection::State from, INetworkConnection::State to) { onStateChanged(from, to); });
    connection->connectionFailed.connect([this] {
        if (!shutDown)
            session->onConnectionReset();
    });
    connection->setPongCallback([this] { connectedChanged.emit(true); });
    connection->setMessageCallback([this](const Attr& message) { session->onMessage(message); });
    session->setJoinCallback(
        [this](Petition petition, const AttrDictionary& details) { onJoined(petition, details); });
    session->setLeaveCallback(
        [this](Petition petition, const std::string& reason) { onLeft(petition, reason); });
}

void ConnectionManager::connect(const std::string& url, const std::string& pinnedPublicKey)
{
    if (shutDown || !connection)
        return;
    connectWanted = true;
    if (connection->getState() == INetworkConnection::Disconnected) {
        connection->setEndpoint(url, pinnedPublicKey);
        tryConnect();
    }
}

void ConnectionManager::tryConnect()
{
    if (!shutDown && connection && inForeground && connectWanted)
        connection->connect();
}

void ConnectionManager::join()
{
    if (shutDown || !session || session->isJoined() || session->isJoining())
        return;
    Petition petition = registry.create();
    AttrDictionary details;
    details.setLong("user_id", loginData ? parseUserId(loginData->userId()) : int64_t { 0 });
    details.setString("security_token", loginData ? loginData->securityToken() : std::string());
    details.setString("device_uid", platform ? platform->getDeviceUid() : std::string());
    details.setString("language", CorvaneLocalization::getLanguage());
    details.setString("country", platform ? platform->getAppInfo().getCountry() : std::string());
    details.setString("platform", platform ? platform->getPlatform() : std::string());
    details.setString("platform_store", platform ? platform->getPlatformStore() : std::string());
    petition.setChild(session->join("", details));
}

void ConnectionManager::leave()
{
    connectWanted = false;
    if (!session)
        return;
    if (session->isJoined())
        session->leave(kCloseRealm);
    else if (session->isJoining())
        session->abortJoin();
}

Petition ConnectionManager::sendRpc(
    const std::string& procedure, AttrDictionary parameters, RpcCallback callback, bool retry)
{
    if (shutDown || !session)
        return makeShutdownPetition();
    Rpc rpc;
    rpc.procedure = procedure;
    rpc.parameters = std::move(parameters);
    // Every attempt is reported: rpcFailed first, then the caller.
    rpc.callback = [this, callback = std::move(callback)](
                       Petition petition, const AttrList& arguments, const AttrDictionary& argumentsKw) {
        if (petition.hasError())
            rpcFailed.emit(petition.getError());
        if (callback)
            callback(petition, arguments, argumentsKw);
    };
    rpc.petition = registry.create();
    rpc.retry = retry;
    rpc.retriesLeft = retry ? config.rpcRetries : 0;
    Petition petition = rpc.petition;
    calls.push_back(std::move(rpc));
    send(calls.size() - 1);
    return petition;
}

namespace {

// A call failure that no retry can mend: an error answer of the router (1005) or a
// cancellation (1010).
bool isFinalRpcError(const Error& error)
{
    return error.getCode() == 1005 || error.getCode() == 1010;
}

} // namespace

void ConnectionManager::send(size_t index)
{
    Rpc& rpc = calls[index];
    if (rpc.petition.getState() == PetitionData::Running)
        return;
    rpc.petition.markRunning();
    AttrDictionary argumentsKw;
    if (rpc.retriesLeft > 0)
        argumentsKw = rpc.parameters;
    else
        argumentsKw = std::move(rpc.parameters);
    Petition petition = rpc.petition;
    const std::string procedure = rpc.procedure;
    // The handler keeps its own copies: the caller's callback may add calls (and move
    // this entry) before the answer comes.
    // The last allowed attempt of a retried call: a failure that would have been retried
    // ends the call as "Exhausted retries" instead.
    const bool lastAttempt = rpc.retry && rpc.retriesLeft <= 0;
    auto handler = [petition, wrapper = rpc.callback, lastAttempt](Petition answer, const AttrList& arguments,
                       const AttrDictionary& argumentsKw) mutable {
        if (answer.hasError()) {
            const Error error = answer.getError();
            if (lastAttempt && !isFinalRpcError(error))
                petition.setError(Error("Exhausted retries", 1011, "internal_error"));
            else
                petition.setError(error);
        }
        if (petition.isPending() && wrapper)
            wrapper(petition, arguments, argumentsKw);
        petition.finish();
    };
    Petition call = session->call(procedure, AttrList(), std::move(argumentsKw), std::move(handler));
    petition.setChild(call);
}

bool ConnectionManager::shouldRetry(const Rpc& rpc) const
{
    if (!rpc.petition.hasError() || !rpc.retry || rpc.retriesLeft <= 0)
        return false;
    return !isFinalRpcError(rpc.petition.getError());
}

void ConnectionManager::retry(size_t index)
{
    Rpc& rpc = calls[index];
    --rpc.retriesLeft;
    rpc.petition = registry.create();
    send(index);
}

Petition ConnectionManager::publish(
    const std::string& topic, std::unique_ptr<Attr> payload, PublishCallback callback)
{
    if (shutDown || !session)
        return makeShutdownPetition();
    Petition petition = registry.create();
    const bool acknowledge = static_cast<bool>(callback);
    auto wrapper = [petition, callback = std::move(callback)](
                       Petition, const WAMPNetworkConnection::Publication& publication) {
        if (callback)
            callback(petition, publication);
    };
    petition.setChild(session->publish(topic, std::move(payload), acknowledge, std::move(wrapper)));
    return petition;
}

void ConnectionManager::subscribeTopic(
    const std::string& topicName, const WAMPNetworkConnection::Subscription& subscription)
{
    if (shutDown || !session)
        return;
    session->attachSubscription(
        subscription, [this, topicName](const AttrList&, const AttrDictionary& payload) {
            eventReceived.emit(payload.getValue("type").toInt(), topicName, payload);
        });
}

void ConnectionManager::update(float)
{
    if (shutDown || !websockets)
        return;
    websockets->update();
    if (shutDown)
        return;
    if (reconnectNow) {
        reconnectNow = false;
        tryConnect();
    }
    std::erase_if(calls, [this](const Rpc& rpc) { return rpc.petition.isOver() && !shouldRetry(rpc); });
    // Joins, calls and publications that ended are forgotten.
    registry.purgeFinished();
}

void ConnectionManager::schedule(const char* key, bool& flag, std::function<void()> callback)
{
    if (flag || !scheduler)
        return;
    flag = true;
    const float interval = key == kPingKey ? config.pingInterval : config.reconnectInterval;
    scheduler->scheduleForever([callback = std::move(callback)](float) { callback(); }, this, key, interval);
}

void ConnectionManager::unschedule(const char* key, bool& flag)
{
    if (scheduler)
        scheduler->unschedule(this, key);
    flag = false;
}

void ConnectionManager::onStateChanged(INetworkConnection::State from, INetworkConnection::State to)
{
    if (shutDown)
        return;
    if (from == INetworkConnection::Disconnected)
        unschedule(kReconnectKey, reconnectTimerOn);
    if (from == INetworkConnection::Connected) {
        lostConnection = true;
        unschedule(kPingKey, pingTimerOn);
        unschedule(kJoinKey, joinTimerOn);
        session->onConnectionReset();
        connectedChanged.emit(false);
        left.emit(inForeground);
    }
    if (to == INetworkConnection::Disconnected) {
        // A lost connection is tried again at once; a failed attempt waits for the timer,
        // so a server that is down is not hammered every frame.
        reconnectNow = lostConnection;
        lostConnection = false;
        schedule(kReconnectKey, reconnectTimerOn, [this] { tryConnect(); });
    }
    if (to == INetworkConnection::Connected) {
        join();
        schedule(kJoinKey, joinTimerOn, [this] { join(); });
        schedule(kPingKey, pingTimerOn, [this] {
            if (connection)
                connection->ping();
        });
        connectedChanged.emit(true);
    }
}

void ConnectionManager::onJoined(Petition petition, const AttrDictionary& details)
{
    if (shutDown || !petition.isPending() || petition.hasError())
        return;
    servicesReceived.emit(details.getDictionary("services"));
    if (details.contains("notification")) {
        const AttrDictionary& notification = details.getDictionary("notification");
        for (const Attr* topic : notification.getList("topics")) {
            if (!topic)
                continue;
            const int64_t id = topic->asDictionary().getValue("subscription_id").toLong();
            session->attachSubscription(
                { id, "notifications" }, [this](const AttrList&, const AttrDictionary& payload) {
                    eventReceived.emit(payload.getValue("type").toInt(), "notification", payload);
                });
        }
        for (const Attr* pending : notification.getList("pending")) {
            if (!pending)
                continue;
            const AttrDictionary& entry = pending->asDictionary();
            pendingNotification.emit(
                entry.getValue("type").toInt(), "notification", entry.getDictionary("payload"));
        }
    }
    joined.emit();
    // Calls that failed for transport reasons go out again on the new session.
    for (size_t index = 0; index < calls.size() && !shutDown; ++index) {
        if (calls[index].petition.getState() != PetitionData::Running && shouldRetry(calls[index]))
            retry(index);
    }
}

void ConnectionManager::onLeft(Petition petition, const std::string&)
{
    if (!shutDown && petition.isPending() && !petition.hasError())
        left.emit(inForeground);
}

void ConnectionManager::onBackground()
{
    if (shutDown)
        return;
    if (config.leaveOnBackground) {
        leave();
        connectWanted = true;
    }
    update(0);
    backgroundedAt = wallClockSeconds();
    inForeground = false;
}

void ConnectionManager::onForeground()
{
    if (shutDown)
        return;
    if (config.leaveAfterBackgroundTimeout
        && wallClockSeconds() >= backgroundedAt + config.backgroundTimeout) {
        leave();
        connectWanted = true;
    }
    if (config.pingOnResume && connection)
        connection->ping();
    inForeground = true;
}

void ConnectionManager::onShutdown()
{
    // Calls fail while their petitions are still pending, so that every caller hears
    // of it once, before the registry cancels what is left.
    const Error cancelled("Cancelled", 1010, "internal_error");
    auto failing = std::move(calls);
    calls.clear();
    for (auto& rpc : failing) {
        if (!rpc.petition.isPending())
            continue;
        rpc.petition.setError(cancelled);
        rpc.petition.markRunning();
        if (rpc.callback)
            rpc.callback(rpc.petition, AttrList(), AttrDictionary());
        rpc.petition.finish();
    }
    leave();
    shutDown = true;
    registry.cancelAll(false);
    if (scheduler) {
        unschedule(kPingKey, pingTimerOn);
        unschedule(kJoinKey, joinTimerOn);
        unschedule(kReconnectKey, reconnectTimerOn);
        scheduler->unschedule(this, kUpdateKey);
    }
    if (websockets)
        websockets->shutdown();
}

ConnectionManager::Config connectionManagerConfigFromSettings(
    const AttrDictionary& settings, const std::function<float(float, float)>& draw)
{
    ConnectionManager::Config config;
    config.setEnabled(true);
    const auto number = [&settings](const char* key, float fallback) {
        return settings.contains(key) ? settings.getValue(key).toFloat() : fallback;
    };
    if (!settings.contains("SEND_PING_ON_APP_RESUME")
        || settings.getValue("SEND_PING_ON_APP_RESUME").toBool())
        config.setPingOnResume();
    config.setLeaveAfterBackgroundTimeout(settings.contains("RECONNECT_WHEN_IN_FOREGROUND_TIMEOUT")
            ? settings.getValue("RECONNECT_WHEN_IN_FOREGROUND_TIMEOUT").toLong()
            : int64_t { 120 });
    const float low = number("RECONNECT_INTERVAL_MIN", 5.0f);
    const float high = number("RECONNECT_INTERVAL_MAX", 15.0f);
    config.setReconnectInterval(draw ? draw(low, high) : randomFloat(low, high));
    return config;
}

} // namespace ostrel
