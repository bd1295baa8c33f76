#include "ostrel/skeleton/SkeletonAnimateAction.h"

#include "ostrel/skeleton/ISkeleton.h"

namespace ostrel {

SkeletonAnimateAction* SkeletonAnimateAction::create(
    ISkeleton* skeleton, const std::string& animation, bool loop)
{
    return kiln::createAutoreleased(new SkeletonAnimateAction(),
        [&](SkeletonAnimateAction* a) { return a->initWithSkeleton(skeleton, animation, loop); });
}

SkeletonAnimateAction* SkeletonAnimateAction::create(
    ISkeleton* skeleton, const std::string& animation, bool loop, float startTime, float endTime)
{
    return kiln::createAutoreleased(new SkeletonAnimateAction(), [&](SkeletonAnimateAction* a) {
        return a->initWithSkeleton(skeleton, animation, loop, startTime, endTime);
    });
}

bool SkeletonAnimateAction::initWithSkeleton(ISkeleton* skeleton, const std::string& animation,
    float timeScale, bool loop, float startTime, float endTime)
{
    if (!skeleton)
        return false;
    _skeleton = skeleton;
    _animation = animation;
    _timeScale = timeScale;
    _loop = loop;
    _startTime = startTime;
    _endTime = endTime;
    if (!skeleton->hasAnimation(animation))
        return initWithDuration(0.f);
    _animationDuration = skeleton->getAnimationDuration(animation);
    if (_startTime < 0.f)
        _startTime = 0.f;
    if (_endTime < 0.f)
        _endTime = _animationDuration;
    // A time scale of 0 or less gives no finite length: the action then has none of its
    // own and ends with the skeleton's time (isDone).
    const float duration = _timeScale > 0.f ? (_endTime - _startTime) * (1.f / _timeScale) : 0.f;
    return initWithDuration(duration);
}

bool SkeletonAnimateAction::initWithSkeleton(ISkeleton* skeleton, const std::string& animation, bool loop)
{
    return initWithSkeleton(skeleton, animation, loop, _startTime, _endTime);
}

bool SkeletonAnimateAction::initWithSkeleton(
    ISkeleton* skeleton, const std::string& animation, bool loop, float startTime, float endTime)
{
    if (!skeleton)
        return false;
    return initWithSkeleton(skeleton, animation, skeleton->getTimeScale(), loop, startTime, endTime);
}

bool SkeletonAnimateAction::isDone() const
{
    if (_loop)
        return false;
    return _skeleton && _endTime <= _skeleton->getCurrentTime();
}

void SkeletonAnimateAction::startWithTarget(kiln::Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!_skeleton || !_skeleton->hasAnimation(_animation))
        return;
    _started = true;
    _savedTimeScale = _skeleton->getTimeScale();
    _skeleton->setTimeScale(_timeScale);
    if (_startTime != 0.f || _endTime != _animationDuration)
        _skeleton->playSegmentWhenReady(_animation, _startTime, _endTime, _tag);
    else
        _skeleton->playAnimationWhenReady(_animation, _loop, _tag);
}

void SkeletonAnimateAction::update(float) { }

void SkeletonAnimateAction::stop()
{
    if (_skeleton && _started) {
        _skeleton->update(kFinalStep);
        _skeleton->setTimeScale(_savedTimeScale);
        _started = false;
    }
    ActionInterval::stop();
}

} // namespace ostrel
