#include "kiln/base/Log.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

TEST(Log, WritesTextAndLineFeed)
{
    testing::internal::CaptureStdout();
    log("kiln: %s %d", "frame", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kiln: frame 7\n");
}

TEST(Log, LongTextIsCutTo16380Characters)
{
    const std::string longText(20000, 'x');
    testing::internal::CaptureStdout();
    log("%s", longText.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), 16381u);
    EXPECT_EQ(out.substr(0, 16380), std::string(16380, 'x'));
    EXPECT_EQ(out.back(), '\n');
}

TEST(Log, LongFormatStringIsCutWithoutOverflow)
{
    const std::string format(40000, 'f');
    testing::internal::CaptureStdout();
    log(format.c_str(), 0); // NOLINT: the format itself is the long input
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 16381u);
}

TEST(Log, WorkersLogWhileTheDirectorComesAndGoes)
{
    // Each line may reach a console that the main thread is destroying meanwhile; the
    // sanitizers see a line handed to a freed console.
    testing::internal::CaptureStdout();
    std::atomic<bool> stop { false };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&stop, w] {
            for (int i = 0; !stop.load(); ++i)
                log("worker %d line %d", w, i);
        });
    }
    for (int round = 0; round < 40; ++round) {
        Director::getInstance();
        std::this_thread::yield();
        Director::destroyInstance();
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();
    PoolManager::destroyInstance();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("worker 0 line 0\n"), std::string::npos);
}

} // namespace
} // namespace kiln
