#pragma once

#include "ostrel/notification/INotificationCenter.h"

namespace ostrel {

// The notification centre of a platform without notifications: every call has no
// effect and notifications are never enabled.
class EmptyNotificationCenter : public INotificationCenter {
public:
    EmptyNotificationCenter() = default;
    void registerForRemoteNotifications() override { }
    void unregisterForRemoteNotifications() override { }
    void scheduleLocalNotification(const std::string&, const std::string&, int64_t) override { }
    void cancelLocalNotification(const std::string&) override { }
    void cancelAllLocalNotifications() override { }
    bool areNotificationsEnabled() const override { return false; }
    void clearBadge() override { }
};

} // namespace ostrel
