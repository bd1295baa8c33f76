#include "ostrel/social/AccountLinkListener.h"

#include <algorithm>

namespace ostrel {

void AccountLinkListener::addAcceptedPair(const std::string& first, const std::string& second)
{
    std::lock_guard<std::mutex> lock(mutex);
    accepted.emplace_back(first, second);
}

bool AccountLinkListener::accepts(const std::string& first, const std::string& second) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(accepted.begin(), accepted.end(),
        [&](const auto& pair) { return pair.first == first && pair.second == second; });
}

void AccountLinkListener::store(int32_t number, const std::string& key, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    entries[number][key] = text;
}

std::string AccountLinkListener::getEntry(int32_t number, const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto byNumber = entries.find(number);
    if (byNumber == entries.end())
        return {};
    const auto byKey = byNumber->second.find(key);
    return byKey == byNumber->second.end() ? std::string() : byKey->second;
}

AccountLinkListenerDispatch::AccountLinkListenerDispatch(
    std::vector<std::shared_ptr<AccountLinkListener>> listeners_, std::string key_, int32_t number_)
    : listeners(std::move(listeners_))
    , key(std::move(key_))
    , number(number_)
{
}

void AccountLinkListenerDispatch::operator()(
    const std::string& first, const std::string& second, Petition&) const
{
    for (const auto& held : listeners) {
        const std::shared_ptr<AccountLinkListener> listener = held;
        if (listener && listener->accepts(first, key))
            listener->store(number, key, second);
    }
}

void AccountLinkListenerList::add(std::shared_ptr<AccountLinkListener> listener)
{
    if (!listener)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(std::move(listener));
}

size_t AccountLinkListenerList::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return listeners.size();
}

AccountLinkListenerDispatch AccountLinkListenerList::makeDispatch(std::string key, int32_t number) const
{
    std::vector<std::shared_ptr<AccountLinkListener>> copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        copy = listeners;
    }
    return AccountLinkListenerDispatch(std::move(copy), std::move(key), number);
}

} // namespace ostrel
