#pragma once

#include "ostrel/net/HttpResponse.h"
#include "ostrel/tracking/TrackedEvent.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrel {

// What the event tracker does with the answer to one batch: it keeps the connectivity
// state (with a watchdog on the time spent without a good answer), completes the
// batch's events with the answer's error, keeps back the events marked keepOnFailure
// when the backend or the transport failed, and reports typed errors:
//   0  no good answer for longer than maxTimeWithoutAnswer ("Too much time passed
//      without sync.")
//   1  a good answer that carries an error (other than 482)
//   2  a good answer with status 482
// A server or transport failure reports nothing but the watchdog.
//
// The unit is given the tracker's pending list and its mutex: the list is also filled by
// tracking calls from any thread, so every removal takes the mutex; callbacks run
// without it (they may track again). One batch is handled at a time.
class EventTrackerAnswer {
public:
    using ErrorCallback = std::function<void(int32_t type, const Error&)>;
    using ConnectivityCallback = std::function<void(bool ok)>;

    // The tracker's set-up: both clocks start now.
    void start(int64_t now) { lastSentAt = statusChangedAt = now; }
    // The map was shown: the send timer starts again.
    void onMapShown(int64_t now) { lastSentAt = now; }

    // Returns the new connectivity state.
    bool updateConnectivity(const HttpResponse& answer, int64_t now);
    // Completes the entries of `inFlight` (emptied afterwards) from the answer.
    void handleAnswer(std::vector<std::shared_ptr<TrackedEvent>>& inFlight, const HttpResponse& answer,
        int64_t now, std::list<std::shared_ptr<TrackedEvent>>& pending, std::mutex& pendingMutex);
    void reportError(int32_t type, const Error& error) const;

    void setErrorCallback(ErrorCallback value) { errorCallback = std::move(value); }
    void setConnectivityCallback(ConnectivityCallback value) { connectivityCallback = std::move(value); }
    void setMaxTimeWithoutAnswer(int64_t seconds) { maxTimeWithoutAnswer = seconds; }

    bool isOk() const { return ok; }
    int64_t getLastSentAt() const { return lastSentAt; }
    void setLastSentAt(int64_t value) { lastSentAt = value; }
    int64_t getStatusChangedAt() const { return statusChangedAt; }

private:
    ErrorCallback errorCallback;
    ConnectivityCallback connectivityCallback;
    bool ok = true;
    int64_t lastSentAt = 0;
    int64_t statusChangedAt = 0;
    int64_t maxTimeWithoutAnswer = 0;
};

} // namespace ostrel
