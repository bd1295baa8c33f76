#pragma once

#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/signal/Signal.h"

#include <mutex>

namespace ostrel {

// The message list of one chat room: its requests and the signals the room's view
// listens to. The room fills it; every member is empty after construction.
class BaseChatMessagesList {
public:
    BaseChatMessagesList() = default;
    BaseChatMessagesList(const BaseChatMessagesList&) = delete;
    BaseChatMessagesList& operator=(const BaseChatMessagesList&) = delete;
    virtual ~BaseChatMessagesList() = default;

    std::mutex& getMutex() { return mutex; }
    PetitionRegistry& getRegistry() { return registry; }

    // The list changed as a whole.
    Signal<> changedSignal;
    // Messages were added at the end / at the start (their count).
    Signal<uint32_t> appendedSignal;
    Signal<uint32_t> prependedSignal;
    // The list was cleared.
    Signal<> clearedSignal;

private:
    std::mutex mutex;
    PetitionRegistry registry;
};

} // namespace ostrel
