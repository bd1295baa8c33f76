#pragma once

#include "ostrel/util/Error.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ostrel {

class PetitionRegistry;

// What a registry shares with the petitions it created so that a finishing petition can
// wake the registry's waiters even while the registry is being destroyed.
struct PetitionWaiter {
    std::mutex mutex;
    std::condition_variable finished;
    void notify()
    {
        std::lock_guard lock(mutex);
        finished.notify_all();
    }
};

// The shared state of one asynchronous operation. Every state change, the error and
// the parent/child links are guarded by a recursive mutex; the state itself is atomic
// so that readers need no lock. Locks are only ever taken parent before child: work
// that travels upwards (finish, mark running, errors) runs after this data's lock has
// been released.
class PetitionData : public std::enable_shared_from_this<PetitionData> {
public:
    enum State : int32_t { Idle = 0, Running = 1, Cancelled = 2, Finished = 3 };

    PetitionData() = default;
    PetitionData(const PetitionData&) = delete;
    PetitionData& operator=(const PetitionData&) = delete;

    int32_t getState() const { return state.load(); }
    bool isPending() const
    {
        const int32_t s = state.load();
        return s == Idle || s == Running;
    }

    // Idle: finished here (true). Running: becomes Cancelled and the performer finishes
    // it (false). The child is cancelled too; a finished child finishes this one.
    bool cancel();
    // Final; cancels the child, then finishes the parent and wakes the registry.
    void finish();
    void markRunning();
    // Running goes back to idle; a petition cancelled while running is finished.
    void markIdle();
    void setError(const Error& error);
    Error getError() const;

    void setChild(const std::shared_ptr<PetitionData>& child);
    void setParent(const std::shared_ptr<PetitionData>& parent);
    std::shared_ptr<PetitionData> getChild() const;
    std::weak_ptr<PetitionData> getParent() const;

    PetitionRegistry* getRegistry() const;

private:
    friend class PetitionRegistry;
    void attachToRegistry(PetitionRegistry* registry, const std::shared_ptr<PetitionWaiter>& waiter);
    void detachFromRegistry(const PetitionRegistry* registry);
    void dropChild(const PetitionData* child);

    std::atomic<int32_t> state { Idle };
    Error error;
    PetitionRegistry* registry = nullptr;
    std::weak_ptr<PetitionWaiter> waiter;
    mutable std::recursive_mutex mutex;
    std::weak_ptr<PetitionData> parent;
    std::shared_ptr<PetitionData> child;
};

} // namespace ostrel
