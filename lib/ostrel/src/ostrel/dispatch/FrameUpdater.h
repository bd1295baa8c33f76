#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ostrel {

class Scheduler;

// A service's per-frame update, registered with the framework scheduler under the key
// "update" with this object as owner. It counts the frames and the time it has seen
// since it was started, and removes its entry when stopped or destroyed, so a service
// that goes away never leaves a callback behind. Main thread only.
class FrameUpdater {
public:
    static constexpr const char* kKey = "update";

    FrameUpdater() = default;
    ~FrameUpdater();
    FrameUpdater(const FrameUpdater&) = delete;
    FrameUpdater& operator=(const FrameUpdater&) = delete;

    // Resets the counters and (re)registers `update`, called with each frame's duration.
    // `parameter` is kept for the owner (the interval it works with, for example).
    void start(
        const std::shared_ptr<Scheduler>& scheduler, float parameter, std::function<void(float)> update);
    void stop();

    bool isRegistered() const { return registered; }
    uint32_t getFrames() const { return frames; }
    float getElapsed() const { return elapsed; }
    float getParameter() const { return parameter; }

private:
    std::weak_ptr<Scheduler> scheduler;
    std::function<void(float)> update;
    uint32_t frames = 0;
    float elapsed = 0;
    float parameter = 0;
    bool registered = false;
};

} // namespace ostrel
