#pragma once

#include "ostrel/login/ICorvaneLoginLink.h"
#include "ostrel/util/Error.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace brimvale::test {

// A configurable identity provider (provider "test" unless set): its connect answer,
// the player's identity there, its request fields and the player's friends.
class TestLoginLink : public ostrel::ICorvaneLoginLink {
public:
    struct Config {
        std::string provider = "test";
        ostrel::Error connectError;
        ostrel::CorvaneLoginUserMapping identity { "me", "test" };
        std::map<std::string, std::string> fields;
        std::vector<ostrel::CorvaneLoginUserMapping> friends;
    };

    explicit TestLoginLink(Config config_)
        : config(std::move(config_))
    {
    }

    std::string getProviderName() const override { return config.provider; }
    void setStateListener(StateListener value) override { listener = std::move(value); }
    int32_t getState() const override { return state; }
    ostrel::Petition connect(ConnectCallback callback) override
    {
        ++connects;
        ostrel::Petition petition;
        if (config.connectError) {
            petition.setError(config.connectError);
        } else {
            state = ostrel::LinkConnected;
            if (listener)
                listener(state);
        }
        callback(petition);
        return petition;
    }
    void logout() override
    {
        logoutThread = std::this_thread::get_id();
        ++logouts;
        state = ostrel::LinkNotConnected;
    }
    void completeUser(ostrel::CorvaneLoginUser&) override { ++completedUsers; }
    void writeIdentity(ostrel::CorvaneLoginUser& user) override { user.addMapping(config.identity); }
    void fillRequestFields(std::map<std::string, std::string>& fields) override
    {
        for (const auto& [name, value] : config.fields)
            fields[name] = value;
    }
    void appendFriendMappings(std::vector<ostrel::CorvaneLoginUserMapping>& mappings) override
    {
        mappings.insert(mappings.end(), config.friends.begin(), config.friends.end());
    }
    bool isFriend(const ostrel::CorvaneLoginUser& user) const override
    {
        return std::any_of(config.friends.begin(), config.friends.end(),
            [&](const ostrel::CorvaneLoginUserMapping& mapping) { return user.hasMapping(mapping); });
    }

    Config config;
    StateListener listener;
    std::atomic<int32_t> state { ostrel::LinkNotConnected };
    std::atomic<int> connects { 0 };
    std::atomic<int> logouts { 0 };
    std::atomic<int> completedUsers { 0 };
    std::thread::id logoutThread;
};

} // namespace brimvale::test
