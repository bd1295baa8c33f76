// The frame callback for objects that are not nodes, driven by the engine scheduler.
#include "ostrel/dispatch/KLFuncUpdate.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

class KLFuncUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler = new kiln::Scheduler();
        updater = new KLFuncUpdate();
        updater->setFunction([this](float dt) { calls.push_back(dt); });
        scheduler->scheduleUpdate(updater, 0, false);
    }
    void TearDown() override
    {
        scheduler->release();
        updater->release();
        kiln::PoolManager::destroyInstance();
    }
    kiln::Scheduler* scheduler = nullptr;
    KLFuncUpdate* updater = nullptr;
    std::vector<float> calls;
};

TEST_F(KLFuncUpdateTest, IntervalZeroCallsEveryFrame)
{
    scheduler->update(0.1f);
    scheduler->update(0.2f);
    EXPECT_EQ(calls, (std::vector<float> { 0.1f, 0.2f }));
}

TEST_F(KLFuncUpdateTest, IntervalCallsBackWithTheFramesDelta)
{
    updater->setInterval(0.5f);
    for (int i = 0; i < 4; ++i) {
        scheduler->update(0.25f);
    }
    EXPECT_EQ(calls, (std::vector<float> { 0.25f, 0.25f }));
}

TEST_F(KLFuncUpdateTest, BacklogIsWorkedOffOneIntervalPerFrame)
{
    updater->setInterval(0.5f);
    scheduler->update(2.0f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(updater->getAccumulated(), 1.5f);
    scheduler->update(0.0f);
    scheduler->update(0.0f);
    scheduler->update(0.0f);
    scheduler->update(0.0f);
    EXPECT_EQ(calls, (std::vector<float> { 2.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_FLOAT_EQ(updater->getAccumulated(), 0.0f);
}

} // namespace
} // namespace ostrel
