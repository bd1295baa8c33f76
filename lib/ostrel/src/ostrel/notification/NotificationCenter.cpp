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

void NotificationCenter::onShutdown()
{
    if (auto* service = dynamic_cast<NeedsShutdown*>(platform.get()))
        service->shutdown();
    platform.reset();
}

} // namespace ostrel
