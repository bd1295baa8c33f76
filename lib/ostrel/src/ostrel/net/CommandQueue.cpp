#include "ostrel/net/CommandQueue.h"

#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace ostrel {

namespace {

// The answer must be one JSON object; anything else is an unreadable body.
bool looksLikeObject(const std::string& body)
{
    const size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && body[first] == '{';
}

bool readItemNumber(const AttrDictionary& item, int64_t& number)
{
    const Attr& attr = item.get("number");
    if (attr.getType() != AttrType::Value)
        return false;
    const int32_t type = attr.asValue().getValueType();
    if (type != AttrValueType::Int && type != AttrValueType::Long)
        return false;
    number = attr.asValue().toLong();
    return true;
}

} // namespace

CommandQueue::CommandQueue(std::shared_ptr<IHttpClient> httpClient_,
    std::shared_ptr<IDispatcher> queueDispatcher_, std::shared_ptr<CommandReceiver> commandReceiver_,
    std::shared_ptr<IDispatcher> mainThreadDispatcher_)
    : httpClient(std::move(httpClient_))
    , mainThreadDispatcher(std::move(mainThreadDispatcher_))
    , queueDispatcher(std::move(queueDispatcher_))
    , commandReceiver(std::move(commandReceiver_))
{
}

CommandQueue::~CommandQueue()
{
    shutdown();
}

bool CommandQueue::add(std::unique_ptr<Command> command)
{
    if (!command)
        return false;
    if (isShutdown()) {
        OSTREL_LOG_WARNING(
            "[CommandQueue::add] queue is shut down, command %s dropped", command->getName().c_str());
        return false;
    }
    const bool urgent = command->isUrgent();
    {
        std::lock_guard lock(mutex);
        if (command->getTime() == 0)
            command->setTime(now());
        pending.push_back(std::shared_ptr<Command>(std::move(command)));
    }
    if (urgent && queueDispatcher)
        queueDispatcher->update();
    return urgent;
}

void CommandQueue::start()
{
    if (isShutdown() || !queueDispatcher)
        return;
    registry.cancelAll(false);
    Petition loop = registry.create();
    Petition task = queueDispatcher->dispatchRepeating([this](Petition& self) { return sendLoop(self); });
    loop.setChild(task);
}

void CommandQueue::reset(bool clearPending)
{
    registry.cancelAll(false);
    nextNumber = 1;
    if (clearPending) {
        std::lock_guard lock(mutex);
        pending.clear();
        acks.clear();
        ++generation;
    }
    holding = false;
    flushRequested = false;
    connected = true;
}

void CommandQueue::flush()
{
    flushRequested = true;
    if (queueDispatcher)
        queueDispatcher->update();
}

bool CommandQueue::hasPending() const
{
    std::lock_guard lock(mutex);
    return !pending.empty();
}

int64_t CommandQueue::oldestPendingTime() const
{
    {
        std::lock_guard lock(mutex);
        if (!pending.empty()) {
            int64_t oldest = INT64_MAX;
            for (const auto& command : pending)
                oldest = std::min(oldest, command->getTime());
            return oldest;
        }
    }
    return now();
}

std::vector<std::string> CommandQueue::getPendingAcks() const
{
    std::lock_guard lock(mutex);
    return acks;
}

bool CommandQueue::anyUrgentPending() const
{
    std::lock_guard lock(mutex);
    return std::any_of(pending.begin(), pending.end(), [](const auto& c) { return c->isUrgent(); });
}

bool CommandQueue::sendLoop(Petition& self)
{
    if (!self.isPending() || isShutdown())
        return true;
    senderThread = std::this_thread::get_id();
    // Taken (and cleared) when the run starts, so a flush asked for while this run is
    // busy is kept for the next run instead of being wiped at its end.
    const bool flushing = flushRequested.exchange(false);
    if (hasPending()) {
        bool again = false;
        do {
            Packet packet;
            sendPacket(packet, holding && !flushing);
            const auto count = static_cast<unsigned>(packet.commands.size());
            if (packet.sent && isShutdown()) {
                // Shutdown cut the exchange short: there is no answer to handle and
                // nobody to report to; the packet's commands go with the queue.
                inFlight -= static_cast<int>(count);
                break;
            }
            bool ok = true;
            if (packet.sent) {
                ok = handleAnswer(packet);
                if (packet.requeue) {
                    std::lock_guard lock(mutex);
                    if (generation == packet.generation)
                        pending.insert(pending.begin(), packet.commands.begin(), packet.commands.end());
                }
                packet.commands.clear(); // answered or dropped: destroyed here
                const int64_t limit = maxSecondsWithoutConnection;
                if (limit > 0 && !connected && disconnectedSince + limit < now())
                    report(CommandQueueError::OutOfSync, "Too much time passed without connection.", packet);
            }
            inFlight -= static_cast<int>(count);
            if (packetCallback)
                packetCallback(ok, count);
            // Urgent commands go out at once, but a failing packet does not make the
            // loop hammer the server: requeued commands wait for the next run.
            again = ok && !holding && self.isPending() && !isShutdown() && anyUrgentPending();
        } while (again);
    }
    senderThread = std::thread::id();
    return !self.isPending();
}

void CommandQueue::sendPacket(Packet& packet, bool limited)
{
    {
        std::lock_guard lock(mutex);
        if (limited) {
            auto split = std::stable_partition(
                pending.begin(), pending.end(), [](const auto& c) { return c->bypassesHold(); });
            packet.commands.assign(pending.begin(), split);
            pending.erase(pending.begin(), split);
        } else {
            packet.commands.assign(pending.begin(), pending.end());
            pending.clear();
        }
        packet.acks = acks;
        packet.generation = generation;
    }
    if (packet.commands.empty() && packet.acks.empty())
        return;
    inFlight += static_cast<int>(packet.commands.size());

    const int32_t first = nextNumber;
    AttrDictionary dictionary;
    dictionary.setInt("first_number", first);
    dictionary.setLong("ts", now());
    if (!packet.commands.empty()) {
        auto* list = new AttrList();
        for (size_t i = 0; i < packet.commands.size(); ++i) {
            Command& command = *packet.commands[i];
            const auto number = static_cast<int32_t>(first + static_cast<int32_t>(i));
            command.setNumber(number);
            auto* entry = new AttrDictionary();
            command.writeAttributes(*entry);
            entry->setInt("number", number);
            entry->setInt("time", static_cast<int32_t>(command.getTime()));
            list->push(entry);
        }
        dictionary.set("commands", list);
    }
    if (!packet.acks.empty()) {
        auto* list = new AttrList();
        for (const auto& cid : packet.acks)
            list->push(cid);
        dictionary.set("acks", list);
    }

    HttpRequest request("", HttpRequest::GET);
    request.addHeader("Accept", "application/json");
    Data json;
    JsonAttrSerializer().serialize(dictionary, json);
    if (requestBuilder)
        requestBuilder(request, json);
    else
        request.setBody(std::move(json));
    OSTREL_LOG(LogLevel::Debug, "PETITION:\n%s", request.dump().c_str());
    if (httpClient) {
        httpClient->requestSync(request, packet.response);
    } else {
        packet.response.setStatus(477);
        packet.response.setError("No HTTP client");
    }
    packet.sent = true;
}

bool CommandQueue::handleAnswer(Packet& packet)
{
    packet.requeue = true;
    const HttpResponse& response = packet.response;
    OSTREL_LOG(LogLevel::Debug, "RESPONSE:\n%s", response.dump().c_str());

    const bool lost = response.isTransient();
    if (lost && connected)
        disconnectedSince = now();
    connected = !lost;

    if (response.hasError()) {
        report(CommandQueueError::HttpError, response.getErrorText(), packet);
        return false;
    }
    const std::string body = response.getBodyText();
    JsonAttrParser parser;
    if (!looksLikeObject(body) || !parser.parse(body, packet.answer)) {
        report(CommandQueueError::InvalidJson, body, packet);
        return false;
    }
    const std::string serverError = errorTextOf(packet.answer.get("error"));
    if (!serverError.empty()) {
        report(CommandQueueError::ServerError, serverError, packet);
        return false;
    }

    // From here on the packet reached the backend: its commands are not sent again.
    packet.requeue = false;
    const Attr& responseAttr = packet.answer.get("response");
    const AttrList& items
        = responseAttr.getType() == AttrType::List ? responseAttr.asList() : Attr::sharedEmptyList();
    if (items.size() != packet.commands.size()) {
        report(
            CommandQueueError::CountMismatch, "Response json amount does not match commands amount.", packet);
        return false;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const AttrDictionary& item = items.getDictionary(i);
        const std::shared_ptr<Command>& command = packet.commands[i];
        int64_t number = 0;
        std::string error;
        if (!readItemNumber(item, number))
            error = "Response item has no number";
        if (!deliver(command, item, error))
            return false;
        if (!error.empty()) {
            report(CommandQueueError::ItemError, error, packet, command.get(), &item);
            return false;
        }
        if (number + 1 > nextNumber && number < INT32_MAX)
            nextNumber = static_cast<int32_t>(number + 1);
    }

    if (packet.answer.contains("state") && stateCallback) {
        Attr& state = packet.answer.get("state");
        if (state.getType() == AttrType::Dictionary)
            stateCallback(state.asDictionary());
    }

    const Attr& push = packet.answer.get("push");
    if (push.getType() == AttrType::Dictionary) {
        const Attr& commands = push.asDictionary().get("commands");
        if (commands.getType() == AttrType::List) {
            const AttrList& list = commands.asList();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list.get(i).getType() != AttrType::Dictionary) {
                    OSTREL_LOG_WARNING(
                        "[CommandQueue::handleResponse] pushed command %zu is not an object", i);
                    continue;
                }
                const AttrDictionary& entry = list.getDictionary(i);
                std::string cid = entry.getValue("cid").toString();
                if (cid.empty()) {
                    // Nothing to acknowledge it by: running it would run it again each
                    // time the backend repeats it.
                    OSTREL_LOG_WARNING("[CommandQueue::handleResponse] pushed command without cid ignored");
                    continue;
                }
                if (commandReceiver && !commandReceiver->execute(entry, cid))
                    OSTREL_LOG_WARNING("[CommandQueue::handleResponse] no handler for pushed command \"%s\"",
                        entry.getValue("cmd").toString().c_str());
                std::lock_guard lock(mutex);
                acks.push_back(cid);
            }
        }
    }

    std::lock_guard lock(mutex);
    for (const auto& cid : packet.acks) {
        auto it = std::find(acks.begin(), acks.end(), cid);
        if (it != acks.end())
            acks.erase(it);
    }
    packet.acks.clear();
    return true;
}

bool CommandQueue::deliver(
    const std::shared_ptr<Command>& command, const AttrDictionary& item, std::string& error)
{
    if (!mainThreadDelivery || !mainThreadDispatcher) {
        command->onResponse(item, error);
        return true;
    }
    struct Delivery {
        AttrDictionary item;
        std::string error;
        std::atomic<bool> ran { false };
    };
    // The task owns what it touches, so giving up the wait never leaves it dangling.
    auto delivery = std::make_shared<Delivery>();
    delivery->item = item;
    delivery->error = error;
    Petition task = mainThreadDispatcher->dispatch([command, delivery] {
        command->onResponse(delivery->item, delivery->error);
        delivery->ran = true;
    });
    while (!isShutdown() && task.isPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!delivery->ran) {
        task.cancel();
        if (!delivery->ran) {
            OSTREL_LOG_WARNING(
                "[CommandQueue::deliver] answer of %s not delivered (shutdown)", command->getName().c_str());
            return false;
        }
    }
    error = delivery->error;
    return true;
}

void CommandQueue::report(int32_t kind, const std::string& message, const Packet& packet,
    const Command* command, const AttrDictionary* item)
{
    OSTREL_LOG_WARNING("[CommandQueue] error kind %d: %s", kind, message.c_str());
    if (!errorCallback)
        return;
    CommandQueueError error;
    error.kind = kind;
    error.message = message;
    error.response = &packet.response;
    error.command = command;
    error.item = item;
    errorCallback(error);
}

void CommandQueue::onShutdown()
{
    // Stop the send loop and abort a packet on the wire (shutting the client down ends
    // its transfer), then wait for the loop, unless this is that loop shutting the queue
    // down: an exchange in flight never holds shutdown up for its whole time-out.
    const bool fromSender = senderThread.load() == std::this_thread::get_id();
    registry.cancelAll(false);
    if (httpClient)
        httpClient->shutdown();
    registry.cancelAll(!fromSender);
    if (queueDispatcher)
        queueDispatcher->shutdown();
    std::lock_guard lock(mutex);
    pending.clear();
}

} // namespace ostrel
