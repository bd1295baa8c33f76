#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

// Named events with dictionary payloads: listeners subscribe to a key under an owner
// and are called by post. Any thread. post copies the key's listeners under the mutex
// and calls them without it, in subscription order, so a listener may subscribe,
// unsubscribe or post again; one that unsubscribes during a delivery is still called in
// that delivery when it was copied. The same owner subscribing twice to a key keeps
// only its first subscription.
class EventManager {
public:
    using Listener = std::function<void(const std::string& key, const AttrDictionary& data)>;

    static EventManager& getInstance();

    // False when the owner already listens to the key (the new listener is ignored) or
    // the listener is empty.
    bool subscribe(const std::string& key, const void* owner, Listener listener);
    void unsubscribe(const std::string& key, const void* owner);
    // Every subscription of the owner (an owner going away), under the mutex.
    void unsubscribeAll(const void* owner);
    void post(const std::string& key);
    void post(const std::string& key, const AttrDictionary& data);

    size_t listenerCount(const std::string& key) const;
    void clear();

private:
    struct Entry {
        std::string key;
        const void* owner = nullptr;
        Listener listener;
    };
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

} // namespace ostrel
