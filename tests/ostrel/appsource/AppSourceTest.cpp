#include "ostrel/appsource/AppSource.h"
#include "ostrel/appsource/AppSourceHandler.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/signal/GlobalSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ostrel::AppSource;

namespace {

struct Rig {
    std::shared_ptr<ostrel::Scheduler> scheduler = std::make_shared<ostrel::Scheduler>();
    ostrel::AppSourceHandler handler;
    std::vector<std::string> announced;
    ostrel::ScopedSignalConnection connection = ostrel::appSourceSignal.connect(
        [this](const AppSource& source) { announced.push_back(source.getUrl()); }, 0);
    Rig()
    {
        AppSource::current().setUrl("");
        handler.init(scheduler);
    }
    ~Rig() { AppSource::current().setUrl(""); }
};

} // namespace

TEST(AppSource, OneAnnouncementOneSecondAfterLaunch)
{
    Rig rig;
    AppSource::current().setUrl("brimvale://gift?id=7");
    ostrel::applicationDidFinishLaunchingSignal.emit();
    rig.scheduler->update(0.5f);
    EXPECT_TRUE(rig.announced.empty());
    rig.scheduler->update(0.5f);
    EXPECT_EQ(rig.announced, std::vector<std::string> { "brimvale://gift?id=7" });
    rig.scheduler->update(5.0f);
    EXPECT_EQ(rig.announced.size(), 1u);
}

TEST(AppSource, ActivationsRestartTheWaitAndBackgroundClears)
{
    Rig rig;
    AppSource::current().setUrl("brimvale://a");
    ostrel::applicationWillEnterForegroundSignal.emit();
    rig.scheduler->update(0.75f);
    ostrel::applicationWillEnterForegroundSignal.emit();
    rig.scheduler->update(0.5f);
    EXPECT_TRUE(rig.announced.empty());
    rig.scheduler->update(0.5f);
    EXPECT_EQ(rig.announced, std::vector<std::string> { "brimvale://a" });

    ostrel::applicationDidEnterBackgroundSignal.emit();
    EXPECT_EQ(AppSource::current().getUrl(), "");
    ostrel::applicationWillEnterForegroundSignal.emit();
    rig.scheduler->update(1.0f);
    EXPECT_EQ(rig.announced, (std::vector<std::string> { "brimvale://a", "" }));
}
