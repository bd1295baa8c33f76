#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// The platform part of the notification centre: local and remote notifications as the
// platform offers them.
class INotificationCenter {
public:
    virtual void registerForRemoteNotifications() = 0;
    virtual void unregisterForRemoteNotifications() = 0;
    virtual ~INotificationCenter() = default;
    virtual void scheduleLocalNotification(const std::string& id, const std::string& text, int64_t fireAt)
        = 0;
    virtual void cancelLocalNotification(const std::string& id) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    // Whether the player allowed notifications.
    virtual bool areNotificationsEnabled() const = 0;
    virtual void clearBadge() = 0;
};

} // namespace ostrel
