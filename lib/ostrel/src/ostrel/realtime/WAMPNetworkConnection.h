#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

class INetworkConnection;

// One client session of the Web Application Messaging Protocol (version 2, JSON
// serialisation) over a network connection: join and leave a realm, remote calls,
// publications, and the events of the subscriptions that the router created for the
// session (the client never subscribes by itself). Every operation answers with a
// petition of the session's own registry; answers are matched by request id.
//
// Main thread only, no thread or timer of its own. Re-entrant: a callback may call
// any operation of the session again (entries are taken out of the pending maps before
// their callback runs). Malformed or unexpected messages are dropped without answer.
class WAMPNetworkConnection {
public:
    struct Publication {
        int64_t id = 0;
        std::string topic;
    };
    struct Subscription {
        int64_t id = 0;
        std::string topic;
    };

    using CallCallback = std::function<void(Petition, const AttrList&, const AttrDictionary&)>;
    using JoinCallback = std::function<void(Petition, const AttrDictionary&)>;
    using LeaveCallback = std::function<void(Petition, const std::string&)>;
    using PublishCallback = std::function<void(Petition, const Publication&)>;
    using EventHandler = std::function<void(const AttrList&, const AttrDictionary&)>;

    // Message codes.
    enum Code : int32_t {
        kHello = 1,
        kWelcome = 2,
        kAbort = 3,
        kGoodbye = 6,
        kError = 8,
        kPublish = 16,
        kPublished = 17,
        kSubscribe = 32,
        kSubscribed = 33,
        kUnsubscribe = 34,
        kUnsubscribed = 35,
        kEvent = 36,
        kCall = 48,
        kResult = 50,
    };

    explicit WAMPNetworkConnection(std::shared_ptr<INetworkConnection> connection);
    WAMPNetworkConnection(const WAMPNetworkConnection&) = delete;
    WAMPNetworkConnection& operator=(const WAMPNetworkConnection&) = delete;
    ~WAMPNetworkConnection();

    void setJoinCallback(JoinCallback callback) { joinCallback = std::move(callback); }
    void setLeaveCallback(LeaveCallback callback) { leaveCallback = std::move(callback); }

    bool isJoined() const { return sessionId != 0; }
    bool isJoining() const;
    int64_t getSessionId() const { return sessionId; }

    // Sends HELLO with the client's roles and every entry of `extraDetails`.
    Petition join(const std::string& realm, const AttrDictionary& extraDetails);
    // Sends ABORT and fails a running join; false (nothing sent) when none runs.
    bool abortJoin();
    Petition leave(const std::string& reason);
    Petition call(
        const std::string& procedure, AttrList arguments, AttrDictionary argumentsKw, CallCallback callback);
    // A publication without acknowledgement keeps nothing: its petition is finished once
    // the message is sent.
    Petition publish(
        const std::string& topic, std::unique_ptr<Attr> payload, bool acknowledge, PublishCallback callback);
    // Several handlers may share one subscription id; they run in insertion order.
    void attachSubscription(const Subscription& subscription, EventHandler handler);

    // Every received message (the connection's message callback).
    void onMessage(const Attr& message);
    // The connection failed or left the connected state: everything pending fails with
    // 1009 "Connection reset" and the router-side subscriptions are forgotten.
    void onConnectionReset();

    size_t pendingCallCount() const { return pendingCalls.size(); }
    size_t pendingPublishCount() const { return pendingPublishes.size(); }
    size_t subscriptionCount() const { return subscriptions.size(); }
    size_t petitionCount() const { return registry.size(); }

private:
    struct PendingCall {
        CallCallback callback;
        Petition petition;
    };
    struct PendingPublish {
        PublishCallback callback;
        Petition petition;
        std::string topic;
    };
    struct AttachedHandler {
        EventHandler handler;
        std::string topic;
    };

    void send(const AttrList& message);
    void onWelcome(const AttrList& message);
    void onAbort(const AttrList& message);
    void onGoodbye(const AttrList& message);
    void onError(const AttrList& message);
    void onPublished(const AttrList& message);
    void onEvent(const AttrList& message);
    void onResult(const AttrList& message);

    std::map<int64_t, PendingCall> pendingCalls;
    std::multimap<int64_t, AttachedHandler> subscriptions;
    std::map<int64_t, PendingPublish> pendingPublishes;
    PetitionRegistry registry;
    std::shared_ptr<INetworkConnection> connection;
    int64_t sessionId = 0;
    JoinCallback joinCallback;
    Petition joinPetition = Petition::none();
    int64_t lastRequestId = 0;
    bool goodbyeSent = false;
    LeaveCallback leaveCallback;
    Petition leavePetition = Petition::none();
};

} // namespace ostrel
