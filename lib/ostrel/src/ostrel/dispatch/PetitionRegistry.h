#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/Pool.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrel {

// The petitions one owner (a dispatcher, the command queue, a service) created, so that
// it can cancel them in bulk and be told when they finish. Thread-safe. Lock order:
// the operation mutex (bulk cancel, purge, claiming work) before the list mutex.
class PetitionRegistry {
public:
    using Predicate = std::function<bool(const Petition&)>;

    // Bytes of one pool block: a petition's data with its reference count.
    static constexpr size_t kPoolBlockSize = 256;

    // With poolBlocks > 0, petition data comes from a thread-safe pool of that many
    // blocks (the heap once they are used up).
    explicit PetitionRegistry(size_t poolBlocks = 0);
    PetitionRegistry(const PetitionRegistry&) = delete;
    PetitionRegistry& operator=(const PetitionRegistry&) = delete;
    // Cancels everything without waiting, then forgets every petition.
    ~PetitionRegistry();

    Petition create();

    // Cancels every petition the predicate accepts (all without one). With wait, blocks
    // until each cancelled petition has finished, so it must not be called from inside
    // a task whose petition belongs to this registry. Returns whether a pending
    // petition was cancelled.
    bool cancelAll(bool wait, const Predicate& predicate = {});
    // Drops finished petitions and reports each to the finished callback.
    void purgeFinished();

    std::vector<Petition> getPetitions(const Predicate& predicate = {}) const;
    std::vector<Petition> getIdlePetitions() const;
    // Marks up to `max` idle petitions running (all when max is 0) and returns them, in
    // registration order, skipping those in `skip`. Used by dispatchers to claim work.
    std::vector<Petition> claimIdle(size_t max, const std::vector<const PetitionData*>& skip = {});
    bool hasIdle() const;
    bool hasRunning() const;
    size_t size() const;

    void setOnFinished(std::function<void(Petition&)> callback);
    const std::shared_ptr<Pool>& getPool() const { return pool; }

private:
    void purge(bool all);

    std::list<std::shared_ptr<PetitionData>> petitions;
    mutable std::recursive_mutex listMutex;
    std::recursive_mutex operationMutex;
    std::shared_ptr<PetitionWaiter> waiter;
    std::function<void(Petition&)> onFinished;
    std::shared_ptr<Pool> pool;
};

} // namespace ostrel
