#include "ostrel/dispatch/PetitionData.h"

namespace ostrel {

bool PetitionData::cancel()
{
    bool ended = false;
    {
        std::lock_guard lock(mutex);
        const int32_t s = state.load();
        if (s == Cancelled)
            return false;
        if (s == Idle)
            ended = true;
        else if (s == Running)
            state.store(Cancelled);
        if (child) {
            child->cancel();
            if (child->getState() == Finished)
                ended = true;
        }
    }
    if (ended)
        finish();
    return ended;
}

void PetitionData::finish()
{
    std::shared_ptr<PetitionData> parentRef;
    std::shared_ptr<PetitionWaiter> waiterRef;
    {
        std::lock_guard lock(mutex);
        if (state.load() == Finished)
            return;
        state.store(Finished);
        if (child)
            child->cancel();
        parentRef = parent.lock();
        waiterRef = waiter.lock();
    }
    if (parentRef)
        parentRef->finish();
    if (waiterRef)
        waiterRef->notify();
}

void PetitionData::markRunning()
{
    std::shared_ptr<PetitionData> parentRef;
    {
        std::lock_guard lock(mutex);
        int32_t expected = Idle;
        state.compare_exchange_strong(expected, Running);
        parentRef = parent.lock();
    }
    if (parentRef && parentRef->getState() == Idle)
        parentRef->markRunning();
}

void PetitionData::markIdle()
{
    bool finishNow = false;
    {
        std::lock_guard lock(mutex);
        const int32_t s = state.load();
        if (s == Cancelled)
            finishNow = true;
        else if (s == Running)
            state.store(Idle);
    }
    if (finishNow)
        finish();
}

void PetitionData::setError(const Error& value)
{
    std::shared_ptr<PetitionData> parentRef;
    {
        std::lock_guard lock(mutex);
        error = value;
        parentRef = parent.lock();
    }
    if (parentRef)
        parentRef->setError(value);
}

Error PetitionData::getError() const
{
    std::lock_guard lock(mutex);
    return error;
}

std::shared_ptr<PetitionData> PetitionData::getChild() const
{
    std::lock_guard lock(mutex);
    return child;
}

std::weak_ptr<PetitionData> PetitionData::getParent() const
{
    std::lock_guard lock(mutex);
    return parent;
}

PetitionRegistry* PetitionData::getRegistry() const
{
    std::lock_guard lock(mutex);
    return registry;
}

void PetitionData::attachToRegistry(PetitionRegistry* owner, const std::shared_ptr<PetitionWaiter>& waiterRef)
{
    std::lock_guard lock(mutex);
    registry = owner;
    waiter = waiterRef;
}

void PetitionData::detachFromRegistry(const PetitionRegistry* owner)
{
    std::lock_guard lock(mutex);
    if (registry == owner) {
        registry = nullptr;
        waiter.reset();
    }
}

void PetitionData::dropChild(const PetitionData* which)
{
    std::lock_guard lock(mutex);
    if (child.get() == which)
        child.reset();
}

void PetitionData::setParent(const std::shared_ptr<PetitionData>& newParent)
{
    std::shared_ptr<PetitionData> oldParent;
    {
        std::lock_guard lock(mutex);
        oldParent = parent.lock();
        if (oldParent == newParent)
            oldParent.reset();
        parent.reset();
    }
    if (oldParent)
        oldParent->dropChild(this);
    if (newParent)
        newParent->setChild(shared_from_this());
}

void PetitionData::setChild(const std::shared_ptr<PetitionData>& newChild)
{
    if (newChild.get() == this)
        return;
    // A child that belongs to another parent leaves it first (outside our lock, so that
    // two parents never hold each other's locks).
    if (newChild) {
        auto previous = newChild->getParent().lock();
        if (previous && previous.get() != this)
            previous->dropChild(newChild.get());
    }

    bool finishSelf = false;
    bool markSelfRunning = false;
    Error childError;
    {
        std::lock_guard lock(mutex);
        if (newChild != child) {
            if (child && newChild && newChild->getState() == Finished && child->getState() != Finished)
                return; // a finished child does not replace an unfinished one
            auto old = std::move(child);
            child.reset();
            if (old) {
                std::lock_guard oldLock(old->mutex);
                if (old->parent.lock().get() == this)
                    old->parent.reset();
            }
            child = newChild;
            if (child) {
                std::lock_guard childLock(child->mutex);
                child->parent = weak_from_this();
            }
        }
        if (child) {
            if (state.load() == Cancelled)
                child->cancel();
            const int32_t childState = child->getState();
            if (childState == Finished && state.load() != Finished)
                finishSelf = true;
            else if (state.load() == Idle && childState != Idle)
                markSelfRunning = true;
            childError = child->getError();
        }
    }
    if (childError.isError())
        setError(childError);
    if (finishSelf)
        finish();
    else if (markSelfRunning)
        markRunning();
}

} // namespace ostrel
