#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace brimvale::test {

// The client side of the realtime tests: one frame every millisecond (the frame services
// the library once, without waiting) until `until` holds or the deadline passes.
// Answers whether it held.
inline bool runFrames(const std::function<void()>& frame, const std::function<bool()>& until,
    std::chrono::milliseconds deadline = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        frame();
        if (until())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Frames for a fixed time, to see that something does not happen.
inline void runFramesFor(const std::function<void()>& frame, std::chrono::milliseconds duration)
{
    runFrames(
        frame, [] { return false; }, duration);
}

} // namespace brimvale::test
