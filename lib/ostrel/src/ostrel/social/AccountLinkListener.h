#pragma once

#include "ostrel/dispatch/Petition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// A listener of the social network's account link: it accepts the (network value,
// key) pairs it was given and files the linked text it receives under (number, key).
// Any thread: its state is guarded by its own mutex.
class AccountLinkListener {
public:
    void addAcceptedPair(const std::string& first, const std::string& second);
    bool accepts(const std::string& first, const std::string& second) const;
    void store(int32_t number, const std::string& key, const std::string& text);
    // The text filed under (number, key), or "" when none.
    std::string getEntry(int32_t number, const std::string& key) const;

private:
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> accepted;
    std::map<int32_t, std::map<std::string, std::string>> entries;
};

// One delivery of a link result to the listeners: the listener list, the key text and
// the number are fixed when the dispatch is made, so listeners added later are not told.
class AccountLinkListenerDispatch {
public:
    AccountLinkListenerDispatch(
        std::vector<std::shared_ptr<AccountLinkListener>> listeners, std::string key, int32_t number);

    // Each listener that accepts (first, key) stores second under (number, key).
    void operator()(const std::string& first, const std::string& second, Petition& petition) const;

private:
    std::vector<std::shared_ptr<AccountLinkListener>> listeners;
    std::string key;
    int32_t number;
};

// The social connection's account-link listeners, in the order they registered. Any
// thread: registration and the copy a dispatch takes are guarded by the list's mutex.
class AccountLinkListenerList {
public:
    // Appends the listener; one already registered is not added again.
    void add(std::shared_ptr<AccountLinkListener> listener);
    size_t size() const;
    // A dispatch over a copy of the list as it is now.
    AccountLinkListenerDispatch makeDispatch(std::string key, int32_t number) const;

private:
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<AccountLinkListener>> listeners;
};

} // namespace ostrel
