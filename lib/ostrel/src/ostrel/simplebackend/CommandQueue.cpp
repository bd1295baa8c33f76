#include "ostrel/simplebackend/CommandQueue.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/CurrentTime.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

#include <algorithm>

namespace ostrel::simplebackend {

namespace {

bool isDictionary(const Attr& attr)
{
    return attr.getType() == AttrType::Dictionary;
}

// No HTTP answer came back: refused, dropped, timed out, cut or unreadable transfer.
bool isTransportFailure(const HttpResponse& response)
{
    const uint16_t status = response.getStatus();
    return status == 408 || status == 475 || status == 476 || status == 477 || status == 999 || status >= 600
        || status == 0;
}

Error errorFrom(const AttrDictionary& entry)
{
    const Attr& message = entry.get("message");
    std::string text = message.getType() == AttrType::Value ? message.asValue().toString() : std::string();
    if (text.empty())
        text = "HttpResponse has error.";
    return Error(text, entry.getValue("code").toInt(), CommandQueue::kDomain);
}

} // namespace

void CommandEntry::complete(const Error& error, const Attr& response)
{
    auto pending = std::move(waiters);
    waiters.clear();
    for (auto& [petition, callback] : pending) {
        if (!petition.isPending())
            continue;
        if (callback)
            callback(error, response);
        if (error.isError())
            petition.setError(error);
        petition.finish();
    }
}

bool Packet::isReady() const
{
    return std::all_of(commands.begin(), commands.end(),
        [](const CommandEntry& entry) { return entry.command->isUrgent(); });
}

AttrDictionary Packet::toDictionary() const
{
    AttrDictionary packet;
    if (!commands.empty()) {
        auto* list = new AttrList();
        for (const auto& entry : commands)
            list->push(new AttrDictionary(entry.command->toDictionary()));
        packet.set("commands", list);
    }
    packet.setLong("pid", static_cast<int64_t>(pid));
    packet.setLong("ts", ts);
    return packet;
}

CommandQueue::CommandQueue()
    : ownerThread(std::this_thread::get_id())
{
}

CommandQueue::~CommandQueue()
{
    shutdown();
}

void CommandQueue::setup(std::shared_ptr<IHttpClient> httpClient_,
    std::shared_ptr<IDispatcher> mainDispatcher_, std::shared_ptr<Scheduler> scheduler_,
    std::shared_ptr<EventTracker> tracker_, std::shared_ptr<CommandReceiver> commandReceiver_)
{
    httpClient = std::move(httpClient_);
    mainDispatcher = std::move(mainDispatcher_);
    scheduler = std::move(scheduler_);
    tracker = tracker_;
    commandReceiver = std::move(commandReceiver_);
    lastSentAt = statusChangedAt = getCurrentTime();

    startConnection = gameStartedSignal.connect([this] { start(); }, -1000);
    resetConnection = gameResetSignal.connect([this] { reset(); }, 0);
    foregroundConnection = applicationWillEnterForegroundSignal.connect([this] { checkClock(); }, 0);
    backgroundConnection = applicationDidEnterBackgroundSignal.connect(
        [this] {
            backgroundAt = getCurrentTime();
            syncNow();
        },
        -25);
    updater.start(scheduler, static_cast<float>(syncInterval), [this](float) { tick(); });
    reset();
}

void CommandQueue::setErrorCallback(ErrorCallback value)
{
    errorCallback = std::move(value);
    errorReporting = static_cast<bool>(errorCallback);
}

void CommandQueue::start()
{
    lastSentAt = getCurrentTime();
    running = true;
}

void CommandQueue::sync(CommandCallback callback)
{
    if (syncProvider) {
        if (auto snapshot = syncProvider())
            add(std::make_unique<SyncCommand>(*snapshot), std::move(callback));
    }
    send(false);
}

void CommandQueue::markUrgent()
{
    std::lock_guard lock(mutex);
    if (!pendingPacket) {
        pendingPacket = std::make_shared<Packet>();
        pendingPacket->ts = getCurrentTime();
    }
    hasUrgent = true;
}

std::string CommandQueue::add(std::unique_ptr<Command> command, CommandCallback callback)
{
    if (!command)
        return {};
    std::string id = command->getId();
    Petition petition = registry.create();
    petition.markRunning();
    std::lock_guard lock(mutex);
    if (!pendingPacket) {
        pendingPacket = std::make_shared<Packet>();
        pendingPacket->ts = getCurrentTime();
    }
    auto& commands = pendingPacket->commands;
    if (command->replacesPrevious()) {
        const std::string name = command->getName();
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                           [&](const CommandEntry& entry) { return entry.command->getName() == name; }),
            commands.end());
    }
    CommandEntry entry;
    entry.command = std::move(command);
    entry.waiters.emplace_back(std::move(petition), std::move(callback));
    commands.push_back(std::move(entry));
    return id;
}

void CommandQueue::send(bool force)
{
    if (isShutdown())
        return;
    if (!onOwnerThread()) {
        if (!mainDispatcher)
            return;
        Petition own = registry.create();
        own.markRunning();
        std::weak_ptr<CommandQueue> weak = weak_from_this();
        own.setChild(mainDispatcher->dispatch([weak, own, force] {
            Petition done = own;
            if (!done.isPending())
                return;
            if (auto queue = weak.lock())
                queue->send(force);
            done.finish();
        }));
        return;
    }
    if (!running)
        return;
    if (posting) {
        sendAgain = true;
        return;
    }
    posting = true;
    lastSentAt = getCurrentTime();
    if (force)
        addSyncIfChanged();
    std::shared_ptr<Packet> packet = inFlight ? inFlight : takePacket(false);
    if (!packet) {
        afterPost();
        return;
    }
    post(packet);
}

void CommandQueue::syncNow()
{
    if (!running || posting || isShutdown())
        return;
    forceSync = false;
    posting = true;
    lastSentAt = getCurrentTime();
    addSyncIfChanged();
    std::shared_ptr<Packet> packet = takePacket(true);
    if (!packet) {
        afterPost();
        return;
    }
    post(packet);
}

void CommandQueue::tick()
{
    if (posting)
        return;
    if (!forceSync && lastSentAt + syncInterval > getCurrentTime())
        return;
    syncNow();
}

void CommandQueue::addSyncIfChanged()
{
    if (!syncEnabled || !syncProvider)
        return;
    std::shared_ptr<SyncSnapshot> snapshot = syncProvider();
    if (!snapshot || snapshot->version == lastSyncVersion)
        return;
    lastSyncVersion = snapshot->version;
    add(std::make_unique<SyncCommand>(*snapshot), {});
    markUrgent();
}

std::shared_ptr<Packet> CommandQueue::takePacket(bool allowEmpty)
{
    if (inFlight)
        return inFlight;
    std::lock_guard lock(mutex);
    if (pendingPacket && (hasUrgent || pendingPacket->isReady())) {
        inFlight = std::move(pendingPacket);
        pendingPacket.reset();
        hasUrgent = false;
        return inFlight;
    }
    if (allowEmpty && allowEmptyPacket) {
        inFlight = std::make_shared<Packet>();
        inFlight->ts = getCurrentTime();
        return inFlight;
    }
    return nullptr;
}

void CommandQueue::post(const std::shared_ptr<Packet>& packet)
{
    if (packet->pid < 0) {
        packet->pid = nextPacketId++;
        sentPackets.push_back(packet);
    }
    AttrDictionary body = packet->toDictionary();
    if (!acksToSend.empty()) {
        acksSending.insert(acksSending.end(), acksToSend.begin(), acksToSend.end());
        acksToSend.clear();
    }
    if (!acksSending.empty()) {
        auto* acks = new AttrList();
        for (const auto& id : acksSending)
            acks->push(id);
        body.set("acks", acks);
    }
    std::string json;
    JsonAttrSerializer serializer;
    if (!httpClient || !serializer.serialize(body, json)) {
        OSTREL_LOG_ERROR("[simplebackend::CommandQueue] the packet cannot be sent");
        restoreAcks();
        afterPost();
        return;
    }

    HttpRequest request(Services::buildUrl("/packet"), HttpRequest::POST,
        { { "Content-Type", "application/json" }, { "Accept", "application/json" } });
    request.setCompression(true);
    request.setTimeout(requestTimeout);
    request.addParam("user_id", hooks::userId.tryGet().value_or(std::string()));
    request.addParam("session_id", hooks::sessionId.tryGet().value_or(std::string()));
    if (requestDecorator)
        requestDecorator(request);
    request.setBody(Data(json));

    requestPetition = registry.create();
    requestPetition.markRunning();
    Petition own = requestPetition;
    std::weak_ptr<CommandQueue> weak = weak_from_this();
    own.setChild(
        httpClient->request(request, [weak, own, packet](const HttpResponse& response, Petition& sent) {
            auto queue = weak.lock();
            if (!queue || !sent.isPending())
                return;
            queue->relayAnswer(response, own, packet, nullptr);
        }));
}

void CommandQueue::relayAnswer(const HttpResponse& response, const Petition& request,
    std::shared_ptr<Packet> packet, std::function<void()> completion)
{
    if (!request.isPending() || !mainDispatcher)
        return;
    std::weak_ptr<CommandQueue> weak = weak_from_this();
    Petition own = request;
    own.setChild(
        mainDispatcher->dispatchWithPetition([weak, own, answer = response, packet = std::move(packet),
                                                 completion = std::move(completion)](Petition& task) {
            if (!task.isPending() || !own.isPending())
                return;
            auto queue = weak.lock();
            if (!queue)
                return;
            Petition finished = own;
            finished.finish();
            queue->handleAnswer(answer, packet);
            if (completion)
                completion();
        }));
}

void CommandQueue::restoreAcks()
{
    acksToSend.insert(acksToSend.begin(), acksSending.begin(), acksSending.end());
    acksSending.clear();
}

void CommandQueue::handleAnswer(const HttpResponse& response, const std::shared_ptr<Packet>& packet)
{
    const int64_t now = getCurrentTime();
    const bool good = !isTransportFailure(response);
    if (good != ok) {
        ok = good;
        statusChangedAt = now;
        if (connectivityCallback)
            connectivityCallback(ok);
    }
    if (!ok && maxTimeWithoutAnswer > 0 && now >= statusChangedAt + maxTimeWithoutAnswer)
        onError(4, Error("Too much time passed without sync.", 0, kDomain));

    // Until an answer was read, the packet stays in flight and its acknowledgements wait:
    // the next send posts the same packet again, so no command is lost.
    auto failed = [this] {
        restoreAcks();
        afterPost();
    };
    if (!ok) {
        failed();
        return;
    }
    if (response.hasError()) {
        const uint16_t status = response.getStatus();
        const int32_t type = status == 482 ? 3 : (status == 472 ? 5 : 0);
        onError(type, Error(response.getStatusText(), status, kDomain));
        failed();
        return;
    }
    AttrDictionary answer;
    JsonAttrParser parser;
    if (!parser.parse(response.getBody(), answer) || answer.getType() != AttrType::Dictionary) {
        onError(1, Error(response.getBodyText(), 0, kDomain));
        failed();
        return;
    }
    if (isDictionary(answer.get("error"))) {
        onError(2, errorFrom(answer.getDictionary("error")));
        failed();
        return;
    }
    if (inFlight == packet)
        inFlight.reset();

    const Attr& packets = answer.get("packets");
    if (isDictionary(packets)) {
        for (const auto& [key, value] : packets.asDictionary()) {
            if (!value || value->getType() != AttrType::Dictionary)
                continue;
            const std::string& pid = key;
            auto found = std::find_if(sentPackets.begin(), sentPackets.end(),
                [&](const std::shared_ptr<Packet>& sent) { return std::to_string(sent->pid) == pid; });
            if (found == sentPackets.end())
                continue;
            handlePacketEntry(*found, value->asDictionary());
        }
    }
    const Attr& push = answer.get("push");
    if (isDictionary(push)) {
        const Attr& commands = push.asDictionary().get("commands");
        if (commands.getType() == AttrType::List) {
            for (const Attr* item : commands.asList()) {
                if (!item || item->getType() != AttrType::Dictionary)
                    continue;
                const AttrDictionary& pushed = item->asDictionary();
                std::string cid = pushed.getValue("cid").toString();
                if (commandReceiver) {
                    std::string executedId;
                    commandReceiver->execute(pushed, executedId);
                }
                if (!cid.empty() && std::find(acksToSend.begin(), acksToSend.end(), cid) == acksToSend.end())
                    acksToSend.push_back(std::move(cid));
            }
        }
    }
    acksSending.clear();
    afterPost();
}

void CommandQueue::handlePacketEntry(const std::shared_ptr<Packet>& packet, const AttrDictionary& entry)
{
    if (isDictionary(entry.get("error"))) {
        Error error = errorFrom(entry.getDictionary("error"));
        auto commands = std::move(packet->commands);
        packet->commands.clear();
        forgetPacket(packet);
        for (auto& command : commands)
            command.complete(error, Attr::sharedEmptyDictionary());
        onError(2, error);
        return;
    }
    const Attr& answers = entry.get("commands");
    if (isDictionary(answers)) {
        for (const auto& [cid, value] : answers.asDictionary()) {
            const std::string& commandId = cid;
            auto found = std::find_if(packet->commands.begin(), packet->commands.end(),
                [&](const CommandEntry& command) { return command.command->getId() == commandId; });
            if (found == packet->commands.end())
                continue;
            CommandEntry answered = std::move(*found);
            packet->commands.erase(found);
            const AttrDictionary& commandAnswer = (value && value->getType() == AttrType::Dictionary)
                ? value->asDictionary()
                : Attr::sharedEmptyDictionary();
            Error error = isDictionary(commandAnswer.get("error"))
                ? errorFrom(commandAnswer.getDictionary("error"))
                : answered.command->onResponse(commandAnswer);
            answered.complete(error, commandAnswer.get("response"));
            if (error.isError()) {
                if (commandErrorCallback)
                    commandErrorCallback(*answered.command, error, commandAnswer);
                running = false;
            }
        }
    }
    if (packet->commands.empty()) {
        forgetPacket(packet);
    }
}

void CommandQueue::forgetPacket(const std::shared_ptr<Packet>& packet)
{
    sentPackets.erase(std::remove(sentPackets.begin(), sentPackets.end(), packet), sentPackets.end());
    if (inFlight == packet)
        inFlight.reset();
}

void CommandQueue::afterPost()
{
    posting = false;
    if (sendAgain) {
        sendAgain = false;
        flush();
    }
}

void CommandQueue::reportError(int32_t type, const Error& error)
{
    if (errorReporting && errorCallback)
        errorCallback(type, error);
}

void CommandQueue::onError(int32_t type, const Error& error)
{
    reportError(type, error);
    if (auto target = tracker.lock()) {
        auto* details = new AttrDictionary();
        details->setInt("error_type", type);
        details->setString("error_desc", error.getMessage());
        details->setInt("error_code", error.getCode());
        auto* sync = new AttrDictionary();
        sync->set("sync", details);
        AttrDictionary data;
        data.set("error", sync);
        target->track("errors.sync", data);
    }
    running = false;
}

void CommandQueue::checkClock()
{
    if (running && getCurrentTime() < backgroundAt)
        onError(5, Error("Invalid clock time. Time changed in background.", 0, kDomain));
}

void CommandQueue::reset()
{
    registry.cancelAll(false);
    running = false;
    ok = true;
    nextPacketId = 1;
    posting = sendAgain = forceSync = false;
    lastSentAt = getCurrentTime();
    {
        std::lock_guard lock(mutex);
        pendingPacket.reset();
        hasUrgent = false;
    }
    requestPetition.cancel();
    requestPetition = Petition::none();
    inFlight.reset();
    sentPackets.clear();
    acksToSend.clear();
    acksSending.clear();
}

void CommandQueue::onShutdown()
{
    startConnection.disconnect();
    resetConnection.disconnect();
    foregroundConnection.disconnect();
    backgroundConnection.disconnect();
    updater.stop();
    reset();
    httpClient.reset();
    commandReceiver.reset();
}

} // namespace ostrel::simplebackend
