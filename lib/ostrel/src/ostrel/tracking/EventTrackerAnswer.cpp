#include "ostrel/tracking/EventTrackerAnswer.h"

#include <algorithm>

namespace ostrel {

bool EventTrackerAnswer::updateConnectivity(const HttpResponse& answer, int64_t now)
{
    const bool good = !answer.isServerError();
    if (good != ok) {
        ok = good;
        statusChangedAt = now;
        if (connectivityCallback)
            connectivityCallback(ok);
    }
    if (!ok && maxTimeWithoutAnswer > 0 && now > statusChangedAt + maxTimeWithoutAnswer)
        reportError(0, Error("Too much time passed without sync.", 0, ""));
    return ok;
}

void EventTrackerAnswer::handleAnswer(std::vector<std::shared_ptr<TrackedEvent>>& inFlight,
    const HttpResponse& answer, int64_t now, std::list<std::shared_ptr<TrackedEvent>>& pending,
    std::mutex& pendingMutex)
{
    const bool good = updateConnectivity(answer, now);
    Error error;
    if (answer.hasError())
        error = Error(answer.getErrorText(), answer.getStatus(), "");

    auto batch = std::move(inFlight);
    inFlight.clear();
    for (const auto& entry : batch) {
        // An entry that is gone (completed or dropped by a reset) is left alone.
        if (!entry)
            continue;
        if (!good && entry->keepOnFailure) {
            entry->petition.markIdle();
            continue;
        }
        {
            std::lock_guard lock(pendingMutex);
            auto found = std::find(pending.begin(), pending.end(), entry);
            if (found == pending.end())
                continue;
            pending.erase(found);
        }
        if (entry->petition.isPending() && entry->completion)
            entry->completion(error);
        if (error.isError())
            entry->petition.setError(error);
        entry->petition.finish();
    }
    if (good && error.isError())
        reportError(answer.getStatus() == 482 ? 2 : 1, error);
}

void EventTrackerAnswer::reportError(int32_t type, const Error& error) const
{
    if (errorCallback)
        errorCallback(type, error);
}

} // namespace ostrel
