#include "ostrel/notification/NotificationCenter.h"

namespace ostrel {

NotificationCenter::NotificationCenter(std::shared_ptr<INotificationCenter> platform_)
    : platform(std::move(platform_))
{
}

NotificationCenter::~NotificationCenter()
{
    shutdown();
}

void NotificationCenter::addPending(int32_t identifier, const Notification& notification)
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    pending.emplace_back(identifier, notification);
}

std::vector<NotificationCenter::PendingEntry> NotificationCenter::getPending() const
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    return pending;
}

void NotificationCenter::onShutdown()
{
    if (auto* service = dynamic_cast<NeedsShutdown*>(platform.get()))
        service->shutdown();
    platform.reset();
}

} // namespace ostrel
