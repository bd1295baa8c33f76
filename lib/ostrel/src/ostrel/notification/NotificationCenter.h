#pragma once

#include "ostrel/notification/INotificationCenter.h"
#include "ostrel/notification/Notification.h"
#include "ostrel/service/Service.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ostrel {

// The framework's notification service over the platform part (the empty one on this
// platform). Its shutdown shuts the platform part down when it is a service, then lets
// it go.
class NotificationCenter : public BaseService<NotificationCenter>, public Service {
public:
    explicit NotificationCenter(std::shared_ptr<INotificationCenter> platform);
    ~NotificationCenter() override;

    INotificationCenter* getPlatform() const { return platform.get(); }
    bool areNotificationsEnabled() const { return platform && platform->areNotificationsEnabled(); }

    // A notification waiting to be handed to the platform, under the game's identifier.
    using PendingEntry = std::pair<int32_t, Notification>;
    // Appends a copy of the notification: the list is not sorted and duplicates stay
    // (the game compares fire times of entries with one "notification_id" itself).
    void addPending(int32_t identifier, const Notification& notification);
    // A copy of the pending list, in the order of addPending. Any thread.
    std::vector<PendingEntry> getPending() const;

protected:
    void onShutdown() override;

private:
    std::shared_ptr<INotificationCenter> platform;
    mutable std::mutex pendingMutex;
    std::vector<PendingEntry> pending;
};

} // namespace ostrel
