// The node pool behind attribute allocation (exercised directly, since sanitizer
// builds give nodes ordinary heap blocks): blocks do not overlap, survive being freed
// on another thread, and are handed out again.
#include "ostrel/util/AttrPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace ostrel::detail;

namespace {

TEST(AttrTree, PoolBlocksAreDistinctAndReused)
{
    std::vector<unsigned char*> blocks;
    for (size_t size : { 1u, 24u, 48u, 64u, 120u, 500u }) {
        for (int i = 0; i < 700; ++i) {
            auto* block = static_cast<unsigned char*>(poolAllocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
            std::memset(block, static_cast<int>(blocks.size() & 0xFF), size);
            blocks.push_back(block);
        }
    }
    std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    // Each block still holds its own pattern: nothing overlapped.
    size_t index = 0;
    for (size_t size : { 1u, 24u, 48u, 64u, 120u, 500u }) {
        for (int i = 0; i < 700; ++i, ++index) {
            for (size_t b = 0; b < size; ++b)
                ASSERT_EQ(blocks[index][b], static_cast<unsigned char>(index & 0xFF));
        }
    }

    // Blocks freed on other threads (which then end) come back to this one.
    std::vector<std::thread> threads;
    const size_t half = blocks.size() / 2;
    threads.emplace_back([&] {
        for (size_t i = 0; i < half; ++i)
            poolRelease(blocks[i]);
    });
    threads.emplace_back([&] {
        for (size_t i = half; i < blocks.size(); ++i)
            poolRelease(blocks[i]);
    });
    for (auto& thread : threads)
        thread.join();

    std::vector<void*> again;
    for (int i = 0; i < 2000; ++i)
        again.push_back(poolAllocate(24));
    size_t reused = 0;
    for (void* block : again)
        reused += distinct.count(static_cast<unsigned char*>(block));
    EXPECT_GT(reused, 0u);
    for (void* block : again)
        poolRelease(block);
    poolRelease(nullptr);
}

TEST(AttrTree, PoolSurvivesConcurrentChurn)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<void*> held;
            for (int round = 0; round < 20000; ++round) {
                held.push_back(poolAllocate(16 + static_cast<size_t>((round + t) % 4) * 16));
                if (held.size() > 600) {
                    for (size_t i = 0; i < held.size(); i += 2)
                        poolRelease(held[i]);
                    std::vector<void*> rest;
                    for (size_t i = 1; i < held.size(); i += 2)
                        rest.push_back(held[i]);
                    held.swap(rest);
                }
            }
            for (void* block : held)
                poolRelease(block);
        });
    }
    for (auto& thread : threads)
        thread.join();
    SUCCEED();
}

} // namespace
