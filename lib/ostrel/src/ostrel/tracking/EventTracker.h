#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/tracking/EventTrackerAnswer.h"
#include "ostrel/tracking/TrackedEvent.h"
#include "ostrel/util/AttrDictionary.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ostrel {

class IDeviceInfo;
class IDispatcher;
class IHttpClient;
class Scheduler;
namespace simplebackend {
class CommandQueue;
} // namespace simplebackend

// A purchase as the tracker reports it in the "order" object of purchase events.
struct PurchaseOrder {
    std::string transactionId;
    std::string productId;
    std::string paymentProvider;
    int64_t amountGross = 0;
    std::string offer;
    std::string resourceType;
    int64_t resourceAmount = 0;
    std::string clientUid;
    // Failed purchases only.
    std::string errorType;
    // The purchase's own event parameters.
    AttrDictionary parameters;
};

// The framework's analytics tracker: events are queued, then sent in batches to the
// tracking backend, "/track" for a logged-in user and "/unauthorized/track" before
// login (only the events that may travel before login). A logged-in batch numbers its
// events once, so the backend recognises a retried event. Failed events stay queued.
// Threads: track and flushPending from any thread (the event lists are guarded by the
// mutex, never held while the batch is built or posted); the batch travels on the
// low-priority client's thread and its answer is handled there.
class EventTracker : public BaseService<EventTracker>,
                     public std::enable_shared_from_this<EventTracker>,
                     public Service {
public:
    using AnswerHandler = std::function<void(
        EventTracker&, const std::vector<std::shared_ptr<TrackedEvent>>&, const HttpResponse&)>;

    EventTracker();
    ~EventTracker() override;

    // The names that may leave before login.
    static const std::set<std::string>& unauthorizedEvents();

    // The services the bootstrap hands over (any may be empty). The tracker is ready
    // (flushes send) once it has a client.
    void init(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IDeviceInfo> deviceInfo,
        std::shared_ptr<simplebackend::CommandQueue> commandQueue,
        std::shared_ptr<IDispatcher> mainThreadDispatcher, std::shared_ptr<IHttpClient> client);
    void setReady(bool value) { ready = value; }
    bool isReady() const { return ready; }

    // Queues an event stamped with ostrel::hooks::now. Events are kept for a later
    // batch when the backend or the transport fails, unless keepOnFailure is false (then
    // such a failure completes them with its error).
    void track(const std::string& name, const AttrDictionary& data,
        std::function<void(const Error&)> completion = {}, bool keepOnFailure = true);

    // Builds and posts one batch of the queued events of that kind (logged-in or
    // before login); calls onDone at once when nothing is sent, else after the answer.
    void flushPending(bool authorized, std::function<void()> onDone);
    // Serialises and posts a batch document.
    void postBatch(const AttrDictionary& batch, bool authorized, std::function<void()> onDone);
    // Adds (or completes) the "client" object of a batch's "common" block.
    void addClientInfo(AttrDictionary& common);

    // The parameters of a purchase event with its "order" object; the failure's
    // "error_type" is added by addOrderError.
    static AttrDictionary makeOrderData(const PurchaseOrder& purchase);
    static void addOrderError(AttrDictionary& data, const PurchaseOrder& purchase);

    // Runs on every batch request before its body is set (may be empty).
    void setRequestPreparation(std::function<void(HttpRequest&)> hook)
    {
        requestPreparation = std::move(hook);
    }
    void setTimeout(float seconds) { timeout = seconds; }
    float getTimeout() const { return timeout; }
    // Replaces what is done with a batch's answer (called on the client's thread with
    // the batch's events; the default is handleAnswer).
    void setAnswerHandler(AnswerHandler handler) { answerHandler = std::move(handler); }
    // The default (see EventTrackerAnswer): a good answer completes the events (with its
    // error, when it carries one); a server or transport failure completes only the
    // events not marked keepOnFailure, the others stay queued with their numbers.
    void handleAnswer(const std::vector<std::shared_ptr<TrackedEvent>>& events, const HttpResponse& response);
    // The answer step's state and callbacks (error types, connectivity, watchdog).
    EventTrackerAnswer& answers() { return answerState; }
    void setErrorCallback(EventTrackerAnswer::ErrorCallback value)
    {
        answerState.setErrorCallback(std::move(value));
    }
    void setConnectivityCallback(EventTrackerAnswer::ConnectivityCallback value)
    {
        answerState.setConnectivityCallback(std::move(value));
    }
    // Takes events out of the queue and completes them (with the error, when given).
    void complete(const std::vector<std::shared_ptr<TrackedEvent>>& events, const Error& error);

    size_t pendingCount() const;
    int32_t getNextNumber() const;

protected:
    void onShutdown() override;

private:
    // Posts a batch whose answer concerns `sent`.
    void post(const AttrDictionary& batch, bool authorized, std::vector<std::shared_ptr<TrackedEvent>> sent,
        std::function<void()> onDone);

    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<simplebackend::CommandQueue> commandQueue;
    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    std::shared_ptr<IHttpClient> client;
    std::function<void(HttpRequest&)> requestPreparation;
    AnswerHandler answerHandler;
    std::atomic<bool> ready { false };
    float timeout = 30.0f;

    mutable std::mutex mutex;
    std::list<std::shared_ptr<TrackedEvent>> pending;
    std::vector<std::shared_ptr<TrackedEvent>> inFlight;
    int32_t nextNumber = 0;
    ScopedPetition batchPetition;
    EventTrackerAnswer answerState;
    ScopedSignalConnection mapShownConnection;
};

} // namespace ostrel
