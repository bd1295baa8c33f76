#pragma once

#include "ostrel/notification/INotificationCenter.h"
#include "ostrel/service/Service.h"

#include <memory>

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

protected:
    void onShutdown() override;

private:
    std::shared_ptr<INotificationCenter> platform;
};

} // namespace ostrel
