#include "ostrel/realtime/WAMPNetworkConnection.h"

#include "ostrel/realtime/INetworkConnection.h"
#include "ostrel/util/AttrBool.h"
#include "ostrel/util/AttrString.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Error.h"

#include <utility>
#include <vector>

namespace ostrel {

namespace {

constexpr const char* kProtocolError = "protocol_error";
constexpr const char* kNoSessionError = "no_session_error";

bool isPlain(const Attr& attr)
{
    return attr.getType() == AttrType::Value;
}

bool isDictionary(const Attr& attr)
{
    return attr.getType() == AttrType::Dictionary;
}

bool isList(const Attr& attr)
{
    return attr.getType() == AttrType::List;
}

bool isEmpty(const Attr& attr)
{
    return attr.getType() == AttrType::Empty;
}

bool isInteger(const Attr& attr)
{
    if (!isPlain(attr))
        return false;
    const int32_t type = attr.asValue().getValueType();
    return type == AttrValueType::Int || type == AttrValueType::Long;
}

bool isRunning(const Petition& petition)
{
    return petition.getState() == PetitionData::Running;
}

// A finished petition with the error set, handed to the callback while still running.
template <typename Callback, typename... Args>
void failAndFinish(Petition& petition, const ostrel::Error& error, const Callback& callback, Args&&... args)
{
    petition.setError(error);
    petition.markRunning();
    if (callback)
        callback(petition, std::forward<Args>(args)...);
    petition.finish();
}

} // namespace

WAMPNetworkConnection::WAMPNetworkConnection(std::shared_ptr<INetworkConnection> connection_)
    : connection(std::move(connection_))
{
}

WAMPNetworkConnection::~WAMPNetworkConnection() = default;

bool WAMPNetworkConnection::isJoining() const
{
    return isRunning(joinPetition);
}

void WAMPNetworkConnection::send(const AttrList& message)
{
    if (connection)
        connection->send(message);
}

Petition WAMPNetworkConnection::join(const std::string& realm, const AttrDictionary& extraDetails)
{
    if (isRunning(joinPetition)) {
        Petition petition = registry.create();
        failAndFinish(petition, ostrel::Error("Another JOIN already on progress", 1002, kProtocolError),
            joinCallback, AttrDictionary());
        return petition;
    }
    Petition petition = registry.create();
    joinPetition = petition;
    // The join is running from the moment HELLO leaves until WELCOME, ABORT or a reset.
    petition.markRunning();

    auto* details = new AttrDictionary();
    auto* roles = new AttrDictionary();
    roles->set("publisher", new AttrDictionary());
    roles->set("subscriber", new AttrDictionary());
    roles->set("caller", new AttrDictionary());
    details->set("roles", roles);
    for (const auto& [key, value] : extraDetails)
        details->set(key, Attr::clone(*value));

    AttrList hello;
    hello.push(static_cast<int32_t>(kHello));
    hello.push(realm);
    hello.push(details);
    send(hello);
    return petition;
}

bool WAMPNetworkConnection::abortJoin()
{
    if (!isRunning(joinPetition))
        return false;
    AttrList abort;
    abort.push(static_cast<int32_t>(kAbort));
    abort.push(new AttrDictionary());
    abort.push("");
    send(abort);
    Petition petition = joinPetition;
    petition.setError(ostrel::Error("Joining aborted by client", 1004, kProtocolError));
    if (joinCallback)
        joinCallback(petition, AttrDictionary());
    petition.finish();
    registry.purgeFinished();
    return true;
}

Petition WAMPNetworkConnection::leave(const std::string& reason)
{
    Petition petition = registry.create();
    if (isRunning(leavePetition)) {
        failAndFinish(petition, ostrel::Error("Another LEAVE already on progress", 1003, kProtocolError),
            leaveCallback, reason);
        return petition;
    }
    leavePetition = petition;
    if (sessionId != 0) {
        goodbyeSent = true;
        petition.markRunning();
        AttrList goodbye;
        goodbye.push(static_cast<int32_t>(kGoodbye));
        goodbye.push(new AttrDictionary());
        goodbye.push(reason);
        send(goodbye);
        return petition;
    }
    failAndFinish(petition, ostrel::Error("Leaving an inexistent session", 1001, kNoSessionError),
        leaveCallback, reason);
    registry.purgeFinished();
    return petition;
}

Petition WAMPNetworkConnection::call(
    const std::string& procedure, AttrList arguments, AttrDictionary argumentsKw, CallCallback callback)
{
    Petition petition = registry.create();
    if (sessionId == 0) {
        failAndFinish(petition, ostrel::Error("No current session", 1001, kNoSessionError), callback,
            AttrList(), AttrDictionary());
        registry.purgeFinished();
        return petition;
    }
    const int64_t id = ++lastRequestId;
    pendingCalls[id] = PendingCall { std::move(callback), petition };
    petition.markRunning();
    AttrList message;
    message.push(static_cast<int32_t>(kCall));
    message.push(id);
    message.push(new AttrDictionary());
    message.push(procedure);
    message.push(new AttrList(std::move(arguments)));
    message.push(new AttrDictionary(std::move(argumentsKw)));
    send(message);
    return petition;
}

Petition WAMPNetworkConnection::publish(
    const std::string& topic, std::unique_ptr<Attr> payload, bool acknowledge, PublishCallback callback)
{
    Petition petition = registry.create();
    if (acknowledge && sessionId == 0) {
        failAndFinish(petition, ostrel::Error("No current session", 1001, kNoSessionError), callback,
            Publication { 0, topic });
        registry.purgeFinished();
        return petition;
    }
    const int64_t id = ++lastRequestId;
    if (acknowledge)
        pendingPublishes[id] = PendingPublish { std::move(callback), petition, topic };
    petition.markRunning();
    AttrList message;
    message.push(static_cast<int32_t>(kPublish));
    message.push(id);
    auto* options = new AttrDictionary();
    if (acknowledge)
        options->set("acknowledge", new AttrBool(true));
    message.push(options);
    message.push(topic);
    if (payload) {
        message.push(new AttrList());
        message.push(payload.release());
    }
    send(message);
    if (!acknowledge) {
        // No answer will come: the publication is over once it is sent. Left running it
        // would stay in the registry for the whole session.
        petition.finish();
        registry.purgeFinished();
    }
    return petition;
}

void WAMPNetworkConnection::attachSubscription(const Subscription& subscription, EventHandler handler)
{
    subscriptions.emplace(subscription.id, AttachedHandler { std::move(handler), subscription.topic });
}

void WAMPNetworkConnection::onMessage(const Attr& attr)
{
    if (!isList(attr))
        return;
    const AttrList& message = attr.asList();
    if (message.empty() || !isInteger(message.get(0)))
        return;
    switch (message.getValue(0).toLong()) {
    case kWelcome:
        onWelcome(message);
        break;
    case kAbort:
        onAbort(message);
        break;
    case kGoodbye:
        onGoodbye(message);
        break;
    case kError:
        onError(message);
        break;
    case kPublished:
        onPublished(message);
        break;
    case kEvent:
        onEvent(message);
        break;
    case kResult:
        onResult(message);
        break;
    default:
        // SUBSCRIBED and UNSUBSCRIBED answer requests this client never makes; every other
        // code is not for a client.
        break;
    }
}

void WAMPNetworkConnection::onWelcome(const AttrList& message)
{
    if (message.size() != 3 || !isPlain(message.get(1)) || !isDictionary(message.get(2))
        || !isRunning(joinPetition))
        return;
    sessionId = message.getValue(1).toLong();
    Petition petition = joinPetition;
    // The details are copied: a callback that resets the connection must not free them.
    const AttrDictionary details(message.getDictionary(2));
    if (joinCallback)
        joinCallback(petition, details);
    petition.finish();
    registry.purgeFinished();
}

void WAMPNetworkConnection::onAbort(const AttrList& message)
{
    if (message.size() != 3 || !isPlain(message.get(2)))
        return;
    if (isRunning(joinPetition)) {
        Petition petition = joinPetition;
        petition.setError(ostrel::Error(message.getValue(2).getString(), 1004, kProtocolError));
        if (joinCallback)
            joinCallback(petition, AttrDictionary());
        petition.finish();
    }
    registry.purgeFinished();
}

void WAMPNetworkConnection::onGoodbye(const AttrList& message)
{
    // A malformed GOODBYE must not end the session.
    if (sessionId == 0 || message.size() != 3 || !isDictionary(message.get(1)) || !isPlain(message.get(2)))
        return;
    sessionId = 0;
    if (!goodbyeSent) {
        // The router ended the session: acknowledge it.
        AttrList answer;
        answer.push(static_cast<int32_t>(kGoodbye));
        answer.push(new AttrDictionary());
        answer.push("wamp.error.goodbye_and_out");
        send(answer);
    }
    if (isRunning(leavePetition)) {
        Petition petition = leavePetition;
        const std::string reason = message.getValue(2).getString();
        if (leaveCallback)
            leaveCallback(petition, reason);
        petition.finish();
    }
    registry.purgeFinished();
}

void WAMPNetworkConnection::onError(const AttrList& message)
{
    const size_t size = message.size();
    if (size != 5 && size != 6)
        return;
    if (!isPlain(message.get(1)) || !isPlain(message.get(2)) || !isPlain(message.get(4)))
        return;
    if (size == 6 && !isList(message.get(5)))
        return;
    std::string text;
    int32_t code = 1005;
    if (isDictionary(message.get(3))) {
        const AttrDictionary& details = message.getDictionary(3);
        if (isPlain(details.get("message")))
            text = details.getValue("message").getString();
        if (isInteger(details.get("code")))
            code = details.getValue("code").toInt();
    }
    const int64_t requestType = message.getValue(1).toLong();
    const int64_t requestId = message.getValue(2).toLong();
    if (requestType == kCall) {
        auto found = pendingCalls.find(requestId);
        if (found == pendingCalls.end())
            return;
        PendingCall pending = std::move(found->second);
        pendingCalls.erase(found);
        if (isRunning(pending.petition)) {
            const AttrList arguments(size == 6 ? message.getList(5) : AttrList());
            pending.petition.setError(ostrel::Error(text, code, kProtocolError));
            if (pending.callback)
                pending.callback(pending.petition, arguments, AttrDictionary());
            pending.petition.finish();
        }
        registry.purgeFinished();
    } else if (requestType == kPublish) {
        auto found = pendingPublishes.find(requestId);
        if (found == pendingPublishes.end())
            return;
        PendingPublish pending = std::move(found->second);
        pendingPublishes.erase(found);
        if (isRunning(pending.petition)) {
            pending.petition.setError(ostrel::Error(text, 1006, kProtocolError));
            if (pending.callback)
                pending.callback(pending.petition, Publication { 0, pending.topic });
            pending.petition.finish();
        }
        registry.purgeFinished();
    }
}

void WAMPNetworkConnection::onPublished(const AttrList& message)
{
    if (message.size() != 3 || !isPlain(message.get(1)) || !isPlain(message.get(2)))
        return;
    auto found = pendingPublishes.find(message.getValue(1).toLong());
    if (found == pendingPublishes.end())
        return;
    PendingPublish pending = std::move(found->second);
    pendingPublishes.erase(found);
    if (isRunning(pending.petition)) {
        if (pending.callback)
            pending.callback(pending.petition, Publication { message.getValue(2).toLong(), pending.topic });
        pending.petition.finish();
    }
    registry.purgeFinished();
}

void WAMPNetworkConnection::onEvent(const AttrList& message)
{
    const size_t size = message.size();
    if (size < 4 || size > 6 || !isPlain(message.get(1)))
        return;
    // Handlers may attach or reset while they run: call a copy.
    std::vector<EventHandler> handlers;
    auto [first, last] = subscriptions.equal_range(message.getValue(1).toLong());
    for (auto it = first; it != last; ++it)
        handlers.push_back(it->second.handler);
    if (handlers.empty())
        return;
    if (!isPlain(message.get(2)) || !isDictionary(message.get(3)))
        return;
    if (size >= 5 && !isList(message.get(4)))
        return;
    if (size == 6 && !isDictionary(message.get(5)))
        return;
    const AttrList arguments(size >= 5 ? message.getList(4) : AttrList());
    const AttrDictionary argumentsKw(size == 6 ? message.getDictionary(5) : AttrDictionary());
    for (const auto& handler : handlers) {
        if (handler)
            handler(arguments, argumentsKw);
    }
}

void WAMPNetworkConnection::onResult(const AttrList& message)
{
    const size_t size = message.size();
    if (size < 3 || size > 5 || !isPlain(message.get(1)))
        return;
    auto found = pendingCalls.find(message.getValue(1).toLong());
    if (found == pendingCalls.end())
        return;
    const Attr& details = message.get(2);
    const Attr& arguments = message.get(3);
    const Attr& argumentsKw = message.get(4);
    if (!(isDictionary(details) || isEmpty(details)) || !(isList(arguments) || isEmpty(arguments))
        || !(isDictionary(argumentsKw) || isEmpty(argumentsKw)))
        return;
    PendingCall pending = std::move(found->second);
    pendingCalls.erase(found);
    if (isRunning(pending.petition)) {
        const AttrList argumentsCopy(isList(arguments) ? arguments.asList() : AttrList());
        const AttrDictionary argumentsKwCopy(
            isDictionary(argumentsKw) ? argumentsKw.asDictionary() : AttrDictionary());
        if (pending.callback)
            pending.callback(pending.petition, argumentsCopy, argumentsKwCopy);
        pending.petition.finish();
    }
    registry.purgeFinished();
}

void WAMPNetworkConnection::onConnectionReset()
{
    goodbyeSent = false;
    lastRequestId = 0;
    sessionId = 0;
    const ostrel::Error error("Connection reset", 1009, kProtocolError);

    Petition join = joinPetition;
    if (isRunning(join) && joinCallback) {
        join.setError(error);
        joinCallback(join, AttrDictionary());
    }
    join.finish();
    Petition leaving = leavePetition;
    if (isRunning(leaving) && leaveCallback) {
        leaving.setError(error);
        leaveCallback(leaving, std::string());
    }
    leaving.finish();

    // Taken out first: a callback may start new calls, which then belong to the next
    // session.
    auto calls = std::move(pendingCalls);
    pendingCalls.clear();
    auto publishes = std::move(pendingPublishes);
    pendingPublishes.clear();
    subscriptions.clear();
    for (auto& [id, pending] : calls) {
        if (!pending.petition.isPending())
            continue;
        pending.petition.setError(error);
        pending.petition.markRunning();
        if (pending.callback)
            pending.callback(pending.petition, AttrList(), AttrDictionary());
        pending.petition.finish();
    }
    for (auto& [id, pending] : publishes) {
        if (!pending.petition.isPending())
            continue;
        pending.petition.setError(error);
        pending.petition.markRunning();
        if (pending.callback)
            pending.callback(pending.petition, Publication { 0, pending.topic });
        pending.petition.finish();
    }
    registry.purgeFinished();
}

} // namespace ostrel
