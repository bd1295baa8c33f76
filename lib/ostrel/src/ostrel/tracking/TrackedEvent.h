#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// One analytics event waiting to reach the tracking backend.
struct TrackedEvent {
    std::string name;
    // ostrel::hooks::now when the event was tracked.
    int64_t timestamp = 0;
    AttrDictionary data;
    // The sequence number, given when the event is first sent while a user is logged
    // in and kept across retries; -1 until then.
    int32_t number = -1;
    // Marked running each time the event goes into a batch.
    Petition petition;
    // Counts down (not below 0) each time the event goes into a batch.
    int32_t attempts = 0;
    // Kept for another try when its batch fails with a server error.
    bool keepOnFailure = false;
    // Called once the event was delivered or given up (with the error).
    std::function<void(const Error&)> completion;

    // {"type", "ts", "data", and "num" when the event has a number}.
    AttrDictionary toDictionary() const;
};

} // namespace ostrel
