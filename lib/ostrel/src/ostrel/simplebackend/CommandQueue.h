#pragma once

#include "ostrel/dispatch/FrameUpdater.h"
#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/simplebackend/Command.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel {
class CommandReceiver;
class EventTracker;
class IDispatcher;
class IHttpClient;
class Scheduler;
} // namespace ostrel

namespace ostrel::simplebackend {

// A command's completion: the error (none on success) and the answer's "response".
using CommandCallback = std::function<void(const Error&, const Attr& response)>;

// One queued command with the callers waiting for it.
struct CommandEntry {
    std::unique_ptr<Command> command;
    std::vector<std::pair<Petition, CommandCallback>> waiters;

    // Calls each waiter whose petition is still pending, then finishes that petition.
    void complete(const Error& error, const Attr& response);
};

// A packet of commands: numbered ("pid") when first posted and kept, with its number
// and its commands, until every command was answered or the queue was reset.
struct Packet {
    int32_t pid = -1;
    int64_t ts = 0;
    std::vector<CommandEntry> commands;

    // Leaves on the next send only when every command is urgent (an empty packet is).
    bool isReady() const;
    // {"commands" (when there are any), "pid", "ts"}.
    AttrDictionary toDictionary() const;
};

class ICommandQueue {
public:
    virtual ~ICommandQueue() = default;
    virtual void requestSync() = 0;
    virtual void flush() = 0;
    virtual void sync(CommandCallback callback) = 0;
    virtual void markUrgent() = 0;
    // Any thread. Returns the command's id.
    virtual std::string add(std::unique_ptr<Command> command, CommandCallback callback) = 0;
};

// The simple backend's command channel: commands are collected into packets that are
// posted as gzip-compressed JSON to "<base>/packet" without blocking, on a timer, on
// flush and sync, and when the application enters the background; answers are matched
// by packet id and command id. Pushed server commands go to the command receiver and
// are acknowledged in the next packet. Any error stops the queue until the next start
// (the map being shown). At most one post is in progress; a packet whose post failed
// stays in flight and is posted again, with the same id and commands, by the next send.
//
// Threads: add and markUrgent from any thread (under `mutex`); send moves itself to the
// main thread; everything else, answers included, runs on the main thread (the thread
// that made the queue).
class CommandQueue : public ICommandQueue, public Service, public std::enable_shared_from_this<CommandQueue> {
public:
    using ErrorCallback = std::function<void(int32_t type, const Error&)>;
    using ConnectivityCallback = std::function<void(bool ok)>;
    using CommandErrorCallback = std::function<void(const Command&, const Error&, const AttrDictionary&)>;
    using SyncProvider = std::function<std::shared_ptr<SyncSnapshot>()>;
    using RequestDecorator = std::function<void(HttpRequest&)>;

    static constexpr const char* kDomain = "CommandQueue";

    CommandQueue();
    ~CommandQueue() override;

    // Stores the services (any may be empty except the client and the dispatcher),
    // connects the lifecycle signals, starts the per-frame tick and resets.
    void setup(std::shared_ptr<IHttpClient> httpClient, std::shared_ptr<IDispatcher> mainDispatcher,
        std::shared_ptr<Scheduler> scheduler, std::shared_ptr<EventTracker> tracker,
        std::shared_ptr<CommandReceiver> commandReceiver);

    void requestSync() override { forceSync = true; }
    void flush() override { send(true); }
    void sync(CommandCallback callback) override;
    void markUrgent() override;
    std::string add(std::unique_ptr<Command> command, CommandCallback callback) override;

    // Starts sending (what the map-shown signal does).
    void start();
    void send(bool force);
    // Posts at once, a sync command included when the snapshot changed.
    void syncNow();
    // The per-frame step: syncs when the interval has passed or a sync was requested.
    void tick();
    // Drops everything: petitions cancelled, packets and acknowledgements forgotten,
    // stopped, packet ids from 1 again.
    void reset();

    // Hands one answer of a post to the main thread while the post is still wanted.
    void relayAnswer(const HttpResponse& response, const Petition& requestPetition,
        std::shared_ptr<Packet> packet, std::function<void()> completion);
    // The answer of a post (main thread).
    void handleAnswer(const HttpResponse& response, const std::shared_ptr<Packet>& packet);
    // Calls the error callback while error reporting is on.
    void reportError(int32_t type, const Error& error);

    void setRequestDecorator(RequestDecorator value) { requestDecorator = std::move(value); }
    void setErrorCallback(ErrorCallback value);
    void setConnectivityCallback(ConnectivityCallback value) { connectivityCallback = std::move(value); }
    void setCommandErrorCallback(CommandErrorCallback value) { commandErrorCallback = std::move(value); }
    void setSyncProvider(SyncProvider value) { syncProvider = std::move(value); }
    void setSyncInterval(int64_t seconds) { syncInterval = seconds; }
    void setMaxTimeWithoutAnswer(int64_t seconds) { maxTimeWithoutAnswer = seconds; }
    void setRequestTimeout(float seconds) { requestTimeout = seconds; }
    void setAllowEmptyPacket(bool value) { allowEmptyPacket = value; }
    void setSyncEnabled(bool value) { syncEnabled = value; }

    bool isRunning() const { return running; }
    bool isOk() const { return ok; }
    bool isPosting() const { return posting; }
    size_t sentPacketCount() const { return sentPackets.size(); }
    bool hasPacketInFlight() const { return inFlight != nullptr; }

protected:
    void onShutdown() override;

private:
    bool onOwnerThread() const { return std::this_thread::get_id() == ownerThread; }
    void addSyncIfChanged();
    std::shared_ptr<Packet> takePacket(bool allowEmpty);
    void post(const std::shared_ptr<Packet>& packet);
    void afterPost();
    void onError(int32_t type, const Error& error);
    void handlePacketEntry(const std::shared_ptr<Packet>& packet, const AttrDictionary& entry);
    void forgetPacket(const std::shared_ptr<Packet>& packet);
    void restoreAcks();
    void checkClock();

    std::thread::id ownerThread;
    std::mutex mutex;
    std::shared_ptr<IHttpClient> httpClient;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::shared_ptr<Scheduler> scheduler;
    std::weak_ptr<EventTracker> tracker;
    std::shared_ptr<CommandReceiver> commandReceiver;

    std::shared_ptr<Packet> pendingPacket; // guarded by mutex
    bool hasUrgent = false; // guarded by mutex
    std::shared_ptr<Packet> inFlight;
    std::vector<std::shared_ptr<Packet>> sentPackets;
    int32_t nextPacketId = 1;
    std::vector<std::string> acksToSend;
    std::vector<std::string> acksSending;

    RequestDecorator requestDecorator;
    ErrorCallback errorCallback;
    ConnectivityCallback connectivityCallback;
    CommandErrorCallback commandErrorCallback;
    SyncProvider syncProvider;

    PetitionRegistry registry;
    Petition requestPetition = Petition::none();
    ScopedSignalConnection startConnection;
    ScopedSignalConnection resetConnection;
    ScopedSignalConnection foregroundConnection;
    ScopedSignalConnection backgroundConnection;
    FrameUpdater updater;

    int64_t lastSentAt = 0;
    int64_t statusChangedAt = 0;
    int64_t backgroundAt = 0;
    int64_t syncInterval = 20;
    int64_t maxTimeWithoutAnswer = 0;
    float requestTimeout = 30.0f;

    bool running = false;
    bool ok = true;
    bool posting = false;
    bool allowEmptyPacket = false;
    bool syncEnabled = true;
    bool sendAgain = false;
    bool forceSync = false;
    bool errorReporting = false;
    int64_t lastSyncVersion = 0;
};

} // namespace ostrel::simplebackend
