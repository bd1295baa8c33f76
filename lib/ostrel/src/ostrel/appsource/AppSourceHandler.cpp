#include "ostrel/appsource/AppSourceHandler.h"

#include "ostrel/appsource/AppSource.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/signal/GlobalSignals.h"

namespace ostrel {

AppSourceHandler::~AppSourceHandler()
{
    shutdown();
}

void AppSourceHandler::init(std::shared_ptr<Scheduler> scheduler_)
{
    scheduler = std::move(scheduler_);
    launchConnection = applicationDidFinishLaunchingSignal.connect([this] { onAppActive(); }, 0);
    foregroundConnection = applicationWillEnterForegroundSignal.connect([this] { onAppActive(); }, 0);
    backgroundConnection = applicationDidEnterBackgroundSignal.connect([this] { onAppBackground(); }, 0);
}

void AppSourceHandler::onAppActive()
{
    if (!scheduler || isShutdown())
        return;
    scheduler->unschedule(this, kScheduleKey);
    scheduler->scheduleForever([this](float) { announce(); }, this, kScheduleKey, kDelaySeconds);
}

void AppSourceHandler::onAppBackground()
{
    AppSource::current().setUrl(std::string());
}

void AppSourceHandler::announce()
{
    if (scheduler)
        scheduler->unschedule(this, kScheduleKey);
    appSourceSignal.emit(AppSource::current());
}

void AppSourceHandler::onShutdown()
{
    if (scheduler)
        scheduler->unschedule(this, kScheduleKey);
}

} // namespace ostrel
