#pragma once

#include "ostrel/util/Error.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class IUserDefaults;

// Sends the push token to the backend (over HTTP, or as a simple-backend command).
class IPushTokenSender {
public:
    using Completion = std::function<void(const Error&)>;
    virtual ~IPushTokenSender() = default;
    virtual void send(
        const std::string& token, const std::string& extra, bool allowNotifications, Completion completion)
        = 0;
};

// Keeps the backend's copy of the push token current: the token, its user and the
// notification permission last sent are stored, and a sync sends only when one of them
// changed. Stored values change only after a successful send, so a failed send is
// tried again by the next sync. Main thread only.
class PushTokenNotifier {
public:
    static constexpr const char* kTokenKey = "ostrel_push_token";
    static constexpr const char* kUserKey = "ostrel_push_token_user_id";
    static constexpr const char* kAllowKey = "ostrel_user_allow_notification";

    PushTokenNotifier(std::shared_ptr<IPushTokenSender> sender, std::shared_ptr<IUserDefaults> defaults);

    void setToken(std::string value) { token = std::move(value); }
    void setExtra(std::string value) { extra = std::move(value); }
    void setAllowNotifications(bool value) { allowNotifications = value; }

    // Sends when the token, the user (ostrel::hooks::userId) or the permission changed.
    // Without permission the stored token is sent (the backend turns notifications off
    // for it).
    void syncToken();

private:
    std::shared_ptr<IPushTokenSender> sender;
    std::shared_ptr<IUserDefaults> defaults;
    std::string token;
    std::string extra;
    bool allowNotifications = false;
};

} // namespace ostrel
