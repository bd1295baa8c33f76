#include "ostrel/dispatch/PetitionRegistry.h"

#include <algorithm>

namespace ostrel {

PetitionRegistry::PetitionRegistry(size_t poolBlocks)
    : waiter(std::make_shared<PetitionWaiter>())
{
    if (poolBlocks > 0)
        pool = std::make_shared<Pool>(kPoolBlockSize, poolBlocks, true);
}

PetitionRegistry::~PetitionRegistry()
{
    cancelAll(false);
    purge(true);
}

Petition PetitionRegistry::create()
{
    auto data = pool ? std::allocate_shared<PetitionData>(SharedPooledAllocator<PetitionData>(pool))
                     : std::make_shared<PetitionData>();
    data->attachToRegistry(this, waiter);
    std::lock_guard lock(listMutex);
    petitions.push_back(data);
    return Petition(std::move(data));
}

bool PetitionRegistry::cancelAll(bool wait, const Predicate& predicate)
{
    std::lock_guard operationLock(operationMutex);
    std::vector<std::shared_ptr<PetitionData>> cancelled;
    bool any = false;
    {
        std::lock_guard lock(listMutex);
        for (auto& data : petitions) {
            if (predicate && !predicate(Petition(data)))
                continue;
            if (data->isPending())
                any = true;
            data->cancel();
            cancelled.push_back(data);
        }
    }
    if (wait) {
        std::unique_lock lock(waiter->mutex);
        waiter->finished.wait(lock, [&] {
            return std::all_of(cancelled.begin(), cancelled.end(),
                [](const auto& data) { return data->getState() == PetitionData::Finished; });
        });
    }
    purge(false);
    return any;
}

void PetitionRegistry::purgeFinished()
{
    purge(false);
}

void PetitionRegistry::purge(bool all)
{
    std::lock_guard operationLock(operationMutex);
    std::vector<Petition> removed;
    {
        std::lock_guard lock(listMutex);
        for (auto it = petitions.begin(); it != petitions.end();) {
            if (all || (*it)->getState() == PetitionData::Finished) {
                (*it)->detachFromRegistry(this);
                removed.emplace_back(*it);
                it = petitions.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (onFinished) {
        for (auto& petition : removed)
            onFinished(petition);
    }
}

std::vector<Petition> PetitionRegistry::getPetitions(const Predicate& predicate) const
{
    std::vector<Petition> result;
    {
        std::lock_guard lock(listMutex);
        for (auto& data : petitions)
            result.emplace_back(data);
    }
    if (predicate)
        std::erase_if(result, [&](const Petition& p) { return !predicate(p); });
    return result;
}

std::vector<Petition> PetitionRegistry::getIdlePetitions() const
{
    return getPetitions([](const Petition& p) { return p.getState() == PetitionData::Idle; });
}

std::vector<Petition> PetitionRegistry::claimIdle(size_t max, const std::vector<const PetitionData*>& skip)
{
    std::lock_guard operationLock(operationMutex);
    std::lock_guard lock(listMutex);
    std::vector<Petition> result;
    for (auto& data : petitions) {
        if (data->getState() != PetitionData::Idle)
            continue;
        if (std::find(skip.begin(), skip.end(), data.get()) != skip.end())
            continue;
        data->markRunning();
        if (data->getState() != PetitionData::Running)
            continue;
        result.emplace_back(data);
        if (max != 0 && result.size() >= max)
            break;
    }
    return result;
}

bool PetitionRegistry::hasIdle() const
{
    std::lock_guard lock(listMutex);
    return std::any_of(petitions.begin(), petitions.end(),
        [](const auto& data) { return data->getState() == PetitionData::Idle; });
}

bool PetitionRegistry::hasRunning() const
{
    std::lock_guard lock(listMutex);
    return std::any_of(
        petitions.begin(), petitions.end(), [](const auto& data) { return data->isPending(); });
}

size_t PetitionRegistry::size() const
{
    std::lock_guard lock(listMutex);
    return petitions.size();
}

void PetitionRegistry::setOnFinished(std::function<void(Petition&)> callback)
{
    std::lock_guard operationLock(operationMutex);
    onFinished = std::move(callback);
}

} // namespace ostrel
