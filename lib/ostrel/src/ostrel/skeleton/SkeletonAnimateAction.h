#pragma once

#include "kiln/2d/ActionInterval.h"

#include <string>

namespace ostrel {

class ISkeleton;

// An action that plays a skeleton animation (or a segment of it) at a chosen speed and
// lasts exactly as long, so that it can be chained with other actions. The skeleton
// advances on its own; the action only starts the play and waits for its end. A looping
// action never ends by itself; stopping restores the skeleton's time scale. The
// skeleton is not retained: it must outlive the action (usually it is the target).
class SkeletonAnimateAction : public kiln::ActionInterval {
public:
    static constexpr float kFinalStep = 0.033333335f;

    static SkeletonAnimateAction* create(ISkeleton* skeleton, const std::string& animation, bool loop);
    static SkeletonAnimateAction* create(
        ISkeleton* skeleton, const std::string& animation, bool loop, float startTime, float endTime);

    bool initWithSkeleton(ISkeleton* skeleton, const std::string& animation, float timeScale, bool loop,
        float startTime, float endTime);
    bool initWithSkeleton(ISkeleton* skeleton, const std::string& animation, bool loop);
    bool initWithSkeleton(
        ISkeleton* skeleton, const std::string& animation, bool loop, float startTime, float endTime);

    void setTag(const std::string& tag) { _tag = tag; }
    float getStartTime() const { return _startTime; }
    float getEndTime() const { return _endTime; }

    bool isDone() const override;
    void startWithTarget(kiln::Node* target) override;
    void update(float time) override;
    void stop() override;

private:
    ISkeleton* _skeleton = nullptr;
    std::string _animation;
    std::string _tag;
    float _timeScale = 1.f;
    float _savedTimeScale = 1.f;
    float _startTime = 0.f;
    float _endTime = -1.f;
    float _animationDuration = 0.f;
    bool _loop = false;
    bool _started = false;
};

} // namespace ostrel
