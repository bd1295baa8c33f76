#include "ostrel/net/BaseDispatchedHttpClient.h"

#include "ostrel/dispatch/ThreadDispatcher.h"

#include <utility>

namespace ostrel {

namespace {
// The gate of the transfer running on this thread, if any: a shutdown asked for from
// inside a transfer or its callback must not wait for that very transfer.
thread_local const void* currentGate = nullptr;

struct TransferScope {
    explicit TransferScope(const void* gate)
        : previous(currentGate)
    {
        currentGate = gate;
    }
    ~TransferScope() { currentGate = previous; }
    const void* previous;
};
} // namespace

bool BaseDispatchedHttpClient::Gate::enter()
{
    std::lock_guard lock(mutex);
    if (closed)
        return false;
    ++running;
    return true;
}

void BaseDispatchedHttpClient::Gate::leave()
{
    std::lock_guard lock(mutex);
    --running;
    changed.notify_all();
}

BaseDispatchedHttpClient::BaseDispatchedHttpClient(std::shared_ptr<IDispatcher> dispatcher_)
    : dispatcher(std::move(dispatcher_))
    , ownsDispatcher(false)
{
}

BaseDispatchedHttpClient::BaseDispatchedHttpClient(
    const std::string& name, double intervalSeconds, int threadCount)
    : dispatcher(std::make_shared<ThreadDispatcher>(name, intervalSeconds, threadCount))
    , ownsDispatcher(true)
{
}

BaseDispatchedHttpClient::~BaseDispatchedHttpClient()
{
    shutdown();
    dispatcher.reset();
}

void BaseDispatchedHttpClient::onShutdown()
{
    // Our own dispatcher's tasks are all ours: cancel them so that running transfers
    // abort and queued ones never start.
    if (ownsDispatcher && dispatcher)
        dispatcher->cancelQueued(false);
    {
        std::unique_lock lock(gate->mutex);
        gate->closed = true;
        // Transfers watch isShutdown() and abort at their next progress call.
        const int own = currentGate == gate.get() ? 1 : 0;
        gate->changed.wait(lock, [this, own] { return gate->running <= own; });
    }
    if (ownsDispatcher && dispatcher)
        dispatcher->shutdown();
}

Petition BaseDispatchedHttpClient::dispatchTask(
    std::function<void(BaseDispatchedHttpClient&, Petition&)> body)
{
    if (isShutdown() || !dispatcher)
        return makeShutdownPetition();
    return dispatcher->dispatchWithPetition(
        [gate = gate, self = this, body = std::move(body)](Petition& petition) {
            if (petition.isCancelled() || !gate->enter())
                return;
            {
                TransferScope scope(gate.get());
                body(*self, petition);
            }
            gate->leave();
        });
}

Petition BaseDispatchedHttpClient::request(const HttpRequest& request, Callback callback)
{
    return dispatchTask(
        [request, callback = std::move(callback)](BaseDispatchedHttpClient& self, Petition& petition) {
            HttpResponse response(200);
            self.perform(
                request, petition, [&response](const HttpResponseProgress& chunk) { response.merge(chunk); });
            if (!petition.isCancelled() && callback)
                callback(response, petition);
        });
}

Petition BaseDispatchedHttpClient::request(const HttpRequest& request, ProgressCallback callback)
{
    return dispatchTask(
        [request, callback = std::move(callback)](BaseDispatchedHttpClient& self, Petition& petition) {
            self.perform(request, petition, [&](const HttpResponseProgress& chunk) {
                if (!petition.isCancelled() && callback.function)
                    callback.function(chunk, petition);
            });
        });
}

void BaseDispatchedHttpClient::requestSync(const HttpRequest& request, HttpResponse& out)
{
    if (isShutdown() || !gate->enter())
        return;
    out.setBody(Data());
    Petition petition;
    {
        TransferScope scope(gate.get());
        perform(request, petition, [&out](const HttpResponseProgress& chunk) { out.merge(chunk); });
    }
    gate->leave();
}

bool BaseDispatchedHttpClient::cancelAll()
{
    return dispatcher ? dispatcher->cancelQueued(false) : false;
}

} // namespace ostrel
