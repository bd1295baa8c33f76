#pragma once

namespace ostrel {

// What skeletons need of the frame-time statistics service: how many frames in a row
// they may skip (0: none), and where to report the time an update took.
class IFrameTimeStatistics {
public:
    virtual ~IFrameTimeStatistics() = default;
    virtual int getSkipLevel() const = 0;
    virtual void addSample(double seconds) = 0;
};

} // namespace ostrel
