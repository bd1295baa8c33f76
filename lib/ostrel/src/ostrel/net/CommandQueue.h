#pragma once

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/net/Command.h"
#include "ostrel/net/CommandQueueError.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/Service.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Data.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {

// Batches the player's commands into packets and posts them, one at a time, through
// its HTTP client from the send loop on its own dispatcher (one worker thread). The
// answer's items are matched to the packet's commands by position and handed to them
// (on the worker thread, or on the main thread when main-thread delivery is on, the
// worker polling every millisecond until each item has run); pushed server-to-client
// commands run on the worker and are acknowledged in later packets until a packet
// carrying them succeeds. Transport, body and server-wide failures put the commands
// back at the head of the queue; item errors and count mismatches drop them.
//
// Threads: add(), hasPending() and oldestPendingTime() from any thread; setters and
// start/reset/flush/shutdown from the main thread. The mutex guards the pending list,
// the acknowledgements and the generation and is never held during the HTTP exchange
// or a callback. Hooks run on the worker thread.
class CommandQueue : public BaseService<CommandQueue>, public Service {
public:
    using RequestBuilder = std::function<void(HttpRequest& request, Data& json)>;
    using ErrorCallback = std::function<void(const CommandQueueError&)>;
    using PacketCallback = std::function<void(bool ok, unsigned count)>;
    using StateCallback = std::function<void(AttrDictionary& state)>;
    using Clock = std::function<int64_t()>;

    CommandQueue(std::shared_ptr<IHttpClient> httpClient, std::shared_ptr<IDispatcher> queueDispatcher,
        std::shared_ptr<CommandReceiver> commandReceiver, std::shared_ptr<IDispatcher> mainThreadDispatcher);
    ~CommandQueue() override;

    // Takes the command over, stamps its time when unset and wakes the sender when the
    // command is urgent (answers whether it did). Refused after shutdown.
    bool add(std::unique_ptr<Command> command);
    // Starts (or restarts) the send loop.
    void start();
    // Stops the send loop and numbers from 1 again; with clearPending also drops the
    // pending commands and acknowledgements (a packet in flight is then not requeued).
    void reset(bool clearPending);
    // The next run sends every pending command, hold mode or not.
    void flush();

    void setRequestBuilder(RequestBuilder value) { requestBuilder = std::move(value); }
    void setErrorCallback(ErrorCallback value) { errorCallback = std::move(value); }
    void setPacketCallback(PacketCallback value) { packetCallback = std::move(value); }
    void setStateCallback(StateCallback value) { stateCallback = std::move(value); }
    void setClock(Clock value) { clock = std::move(value); }
    // In hold mode each run sends one packet with only the commands that bypass the hold.
    void setHolding(bool value) { holding = value; }
    bool isHolding() const { return holding; }
    void setMainThreadDelivery(bool value) { mainThreadDelivery = value; }
    // 0 switches the out-of-sync report off.
    void setMaxSecondsWithoutConnection(int64_t seconds) { maxSecondsWithoutConnection = seconds; }

    bool hasPending() const;
    // The oldest pending command's time, or the clock when nothing is pending.
    int64_t oldestPendingTime() const;
    int32_t getNextNumber() const { return nextNumber; }
    std::vector<std::string> getPendingAcks() const;
    int getInFlightCount() const { return inFlight; }
    bool isConnected() const { return connected; }

protected:
    void onShutdown() override;

private:
    struct Packet {
        bool sent = false;
        bool requeue = false;
        int32_t generation = 0;
        std::vector<std::string> acks;
        std::vector<std::shared_ptr<Command>> commands;
        HttpResponse response;
        AttrDictionary answer;
    };

    bool sendLoop(Petition& self);
    void sendPacket(Packet& packet, bool limited);
    bool handleAnswer(Packet& packet);
    // Hands one item to its command; false when delivery was given up (shutdown).
    bool deliver(const std::shared_ptr<Command>& command, const AttrDictionary& item, std::string& error);
    void report(int32_t kind, const std::string& message, const Packet& packet,
        const Command* command = nullptr, const AttrDictionary* item = nullptr);
    bool anyUrgentPending() const;
    int64_t now() const { return clock ? clock() : 0; }

    std::shared_ptr<IHttpClient> httpClient;
    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    std::shared_ptr<IDispatcher> queueDispatcher;
    std::shared_ptr<CommandReceiver> commandReceiver;
    PetitionRegistry registry;

    RequestBuilder requestBuilder;
    ErrorCallback errorCallback;
    PacketCallback packetCallback;
    StateCallback stateCallback;
    Clock clock;

    std::atomic<int32_t> nextNumber { 1 };
    int32_t generation = 0;
    mutable std::mutex mutex;
    std::list<std::shared_ptr<Command>> pending;
    std::vector<std::string> acks;
    std::atomic<bool> holding { false };
    std::atomic<bool> flushRequested { false };
    std::atomic<bool> connected { true };
    std::atomic<bool> mainThreadDelivery { false };
    std::atomic<int64_t> maxSecondsWithoutConnection { 0 };
    std::atomic<int64_t> disconnectedSince { 0 };
    std::atomic<int> inFlight { 0 };
    std::atomic<std::thread::id> senderThread {};
};

} // namespace ostrel
