#include "ostrel/skeleton/SkeletonWaitTable.h"

namespace ostrel {

void SkeletonWaitTable::add(const std::string& animation, const std::string& tag, Entry entry)
{
    _entries[animation][tag] = std::move(entry);
}

SkeletonWaitTable::Entry* SkeletonWaitTable::find(const std::string& animation, const std::string& tag)
{
    const auto anim = _entries.find(animation);
    if (anim == _entries.end())
        return nullptr;
    const auto entry = anim->second.find(tag);
    return entry == anim->second.end() ? nullptr : &entry->second;
}

Petition SkeletonWaitTable::whenReady(Entry& entry, std::function<void()> callback)
{
    // Waits for the resources one after the other; each checks again when it is ready.
    // A resource that is waited for holds the step; nothing else does, so no cycle.
    auto resources = entry.resources;
    auto last = std::make_shared<Petition>(Petition::none());
    auto step = std::make_shared<std::function<void(size_t)>>();
    std::weak_ptr<std::function<void(size_t)>> weak = step;
    *step = [resources, callback, weak, last](size_t from) {
        for (size_t i = from; i < resources.size(); ++i) {
            if (!resources[i]->isReady()) {
                auto self = weak.lock();
                *last = resources[i]->whenReady([self, i] {
                    if (self)
                        (*self)(i + 1);
                });
                return;
            }
        }
        callback();
    };
    (*step)(0);
    return *last;
}

void SkeletonWaitTable::onStart(const std::string& animation)
{
    const auto anim = _entries.find(animation);
    if (anim == _entries.end())
        return;
    for (auto& [tag, entry] : anim->second) {
        if (!entry.armed)
            continue;
        entry.lastTime = -1.f;
        entry.running = true;
    }
}

void SkeletonWaitTable::onLoop(const std::string& animation)
{
    const auto anim = _entries.find(animation);
    if (anim == _entries.end())
        return;
    for (auto& [tag, entry] : anim->second) {
        if (!entry.armed)
            continue;
        entry.lastTime = -1.f;
        entry.running = true;
    }
}

void SkeletonWaitTable::onEnd(const std::string& animation)
{
    const auto anim = _entries.find(animation);
    if (anim == _entries.end())
        return;
    for (auto& [tag, entry] : anim->second) {
        if (!entry.armed)
            continue;
        entry.lastTime = -1.f;
        entry.running = false;
        for (const auto& resource : entry.resources)
            resource->passEnded();
        entry.armed = false;
    }
}

void SkeletonWaitTable::reportTime(const std::string& animation, float seconds)
{
    const auto anim = _entries.find(animation);
    if (anim == _entries.end())
        return;
    for (auto& [tag, entry] : anim->second) {
        if (!entry.armed || !entry.running)
            continue;
        for (const auto& resource : entry.resources) {
            const float at = resource->getTriggerTime();
            if (at > entry.lastTime && at <= seconds)
                resource->trigger();
        }
        entry.lastTime = seconds;
    }
}

} // namespace ostrel
