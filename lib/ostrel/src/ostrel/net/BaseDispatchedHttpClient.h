#pragma once

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/net/IHttpClient.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ostrel {

// Turns a blocking transfer (perform, written by the concrete client) into the
// asynchronous forms of IHttpClient: each request is copied into a task on the client's
// dispatcher, and its callbacks run on that dispatcher's thread. requestSync performs on
// the calling thread. A petition cancelled while its task waits is never performed, and
// a cancelled petition is never called back.
//
// Shutdown (also run by destruction) refuses new requests with the shutdown petition,
// cancels the requests of a dispatcher the client made itself, and waits until no
// transfer of this client is running any more; concrete clients abort their transfers
// once isShutdown() is true. Any thread may call request, requestSync and cancelAll.
// A callback may shut its client down (the transfer it runs in is not waited for), but
// must not destroy it: the dispatcher thread is still inside the task.
class BaseDispatchedHttpClient : public IHttpClient {
public:
    using ProgressFunction = std::function<void(const HttpResponseProgress&)>;

    // Requests run on `dispatcher` (shared; shutting the client down leaves it running).
    explicit BaseDispatchedHttpClient(std::shared_ptr<IDispatcher> dispatcher);
    // Requests run on a ThreadDispatcher of the client's own with that name, wait
    // interval and thread count.
    BaseDispatchedHttpClient(const std::string& name, double intervalSeconds, int threadCount);
    ~BaseDispatchedHttpClient() override;

    using IHttpClient::request;
    Petition request(const HttpRequest& request, Callback callback) override;
    Petition request(const HttpRequest& request, ProgressCallback callback) override;
    void requestSync(const HttpRequest& request, HttpResponse& out) override;
    // Cancels the dispatcher's queued and running tasks without waiting; false without a
    // dispatcher.
    bool cancelAll() override;

    // The blocking transfer: reports zero or more chunks and exactly one notice with
    // `finished` set to `onProgress`, unless the client is shut down, when it returns
    // without calling anything.
    virtual void perform(const HttpRequest& request, Petition& petition, const ProgressFunction& onProgress)
        = 0;

    const std::shared_ptr<IDispatcher>& getDispatcher() const { return dispatcher; }

protected:
    void onShutdown() override;

private:
    // Counts the transfers running on this client, so that shutdown can wait for them.
    // Tasks hold it by shared handle: a task that runs after the client is gone sees it
    // closed and touches nothing else.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        bool closed = false;
        bool enter();
        void leave();
    };

    Petition dispatchTask(std::function<void(BaseDispatchedHttpClient&, Petition&)> body);

    std::shared_ptr<IDispatcher> dispatcher;
    const bool ownsDispatcher;
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

} // namespace ostrel
