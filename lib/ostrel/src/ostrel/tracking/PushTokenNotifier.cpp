#include "ostrel/tracking/PushTokenNotifier.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/util/IUserDefaults.h"

namespace ostrel {

PushTokenNotifier::PushTokenNotifier(
    std::shared_ptr<IPushTokenSender> sender_, std::shared_ptr<IUserDefaults> defaults_)
    : sender(std::move(sender_))
    , defaults(std::move(defaults_))
{
}

void PushTokenNotifier::syncToken()
{
    if (!sender || !defaults)
        return;
    const std::string storedToken = defaults->getString(kTokenKey, "");
    const std::string storedUser = defaults->getString(kUserKey, "");
    const std::string user = hooks::userId.tryGet().value_or(std::string());
    const bool storedAllow = defaults->getBool(kAllowKey, false);
    if (storedToken == token && storedUser == user && storedAllow == allowNotifications)
        return;
    const std::string sent = allowNotifications ? token : storedToken;
    std::weak_ptr<IUserDefaults> store = defaults;
    sender->send(sent, extra, allowNotifications,
        [store, current = token, user, allow = allowNotifications](const Error& error) {
            auto target = store.lock();
            if (error.isError() || !target)
                return;
            target->setString(kTokenKey, current);
            target->setString(kUserKey, user);
            target->setBool(kAllowKey, allow);
            target->flush();
        });
}

} // namespace ostrel
