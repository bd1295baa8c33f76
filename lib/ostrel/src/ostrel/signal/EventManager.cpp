#include "ostrel/signal/EventManager.h"

#include <algorithm>

namespace ostrel {

EventManager& EventManager::getInstance()
{
    static EventManager instance;
    return instance;
}

bool EventManager::subscribe(const std::string& key, const void* owner, Listener listener)
{
    if (!listener)
        return false;
    std::lock_guard lock(mutex);
    for (const auto& entry : entries) {
        if (entry.key == key && entry.owner == owner)
            return false;
    }
    entries.push_back({ key, owner, std::move(listener) });
    return true;
}

void EventManager::unsubscribe(const std::string& key, const void* owner)
{
    std::lock_guard lock(mutex);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [&](const Entry& entry) { return entry.key == key && entry.owner == owner; }),
        entries.end());
}

void EventManager::unsubscribeAll(const void* owner)
{
    std::lock_guard lock(mutex);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [&](const Entry& entry) { return entry.owner == owner; }),
        entries.end());
}

void EventManager::post(const std::string& key)
{
    post(key, AttrDictionary());
}

void EventManager::post(const std::string& key, const AttrDictionary& data)
{
    std::vector<Listener> copy;
    {
        std::lock_guard lock(mutex);
        for (const auto& entry : entries) {
            if (entry.key == key)
                copy.push_back(entry.listener);
        }
    }
    for (const auto& listener : copy)
        listener(key, data);
}

size_t EventManager::listenerCount(const std::string& key) const
{
    std::lock_guard lock(mutex);
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.key == key; }));
}

void EventManager::clear()
{
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace ostrel
