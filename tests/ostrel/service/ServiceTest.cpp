#include "ostrel/service/Service.h"
#include "ostrel/service/CurrentTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

class CountingService : public ostrel::BaseService<CountingService>,
                        public std::enable_shared_from_this<CountingService>,
                        public ostrel::Service {
public:
    explicit CountingService(int& steps_, bool reenter_ = false)
        : steps(steps_)
        , reenter(reenter_)
    {
    }
    ~CountingService() override { shutdown(); }

protected:
    void onShutdown() override
    {
        ++steps;
        if (reenter)
            shutdown(); // returns at once
    }

private:
    int& steps;
    bool reenter;
};

TEST(ServiceBase, ShutdownRunsTheStepOnce)
{
    int steps = 0;
    {
        auto service = std::make_shared<CountingService>(steps);
        EXPECT_FALSE(service->isShutdown());
        service->shutdown();
        EXPECT_TRUE(service->isShutdown());
        service->shutdown();
        EXPECT_EQ(steps, 1);
    }
    EXPECT_EQ(steps, 1); // destroying a shut-down service does not run it again

    int fromDestructor = 0;
    {
        auto service = std::make_shared<CountingService>(fromDestructor);
    }
    EXPECT_EQ(fromDestructor, 1);

    int reentrant = 0;
    {
        CountingService service(reentrant, true);
        service.shutdown();
        EXPECT_EQ(reentrant, 1);
    }
    EXPECT_EQ(reentrant, 1);
}

TEST(ServiceBase, TimeProviderDefaultsToUnixSeconds)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(static_cast<double>(ostrel::getCurrentTime()), static_cast<double>(now), 2.0);
    ostrel::setTimeProvider([] { return int64_t { 900 }; });
    EXPECT_EQ(ostrel::getCurrentTime(), 900);
    ostrel::setTimeProvider(nullptr);
    EXPECT_NEAR(static_cast<double>(ostrel::getCurrentTime()), static_cast<double>(now), 2.0);
}

} // namespace
