#include "ostrel/skeleton/adapter/SpineSkeleton.h"

#include "ostrel/skeleton/adapter/SpineSkeletonData.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"

#include <algorithm>

namespace ostrel::skeleton::adapter {

SpineSkeleton* SpineSkeleton::create()
{
    auto* node = new SpineSkeleton();
    node->autorelease();
    return node;
}

bool SpineSkeleton::hasAnimation(const std::string& name) const
{
    return _runtime && _runtime->getModel()->findAnimation(name);
}

float SpineSkeleton::getAnimationDuration(const std::string& name) const
{
    const spine::SpineAnimation* animation = _runtime ? _runtime->getModel()->findAnimation(name) : nullptr;
    return animation ? animation->duration : 0.f;
}

float SpineSkeleton::getCurrentTime() const
{
    const spine::SpineTrackEntry* entry = _runtime ? _runtime->getCurrent(0) : nullptr;
    return entry ? entry->getAnimationTime() : 0.f;
}

float SpineSkeleton::getEventTime(const std::string& animation, const std::string& eventName) const
{
    return _data ? _data->getEventTime(animation, eventName) : -1.f;
}

void SpineSkeleton::setCurrentTime(float seconds)
{
    if (spine::SpineTrackEntry* entry = _runtime ? _runtime->getCurrent(0) : nullptr) {
        entry->trackTime = seconds;
        entry->animationLast = seconds;
    }
}

void SpineSkeleton::setTimeScale(float scale)
{
    ISkeleton::setTimeScale(scale);
    if (_runtime)
        _runtime->setTimeScale(scale);
}

void SpineSkeleton::setUpdateOnlyWhenVisible(bool flag)
{
    ISkeleton::setUpdateOnlyWhenVisible(flag);
    if (_runtime)
        _runtime->setUpdateOnlyWhenVisible(flag);
}

kiln::Node* SpineSkeleton::getRuntimeNode() const
{
    return _runtime;
}

void SpineSkeleton::setBlendFunc(const kiln::BlendFunc& blendFunc)
{
    if (_runtime)
        _runtime->setBlendFunc(blendFunc);
}

void SpineSkeleton::setSkin(const std::string& name)
{
    if (_runtime)
        _runtime->setSkin(name);
}

bool SpineSkeleton::hasSkin(const std::string& name) const
{
    return _runtime && _runtime->getModel()->findSkin(name);
}

void SpineSkeleton::onRuntimeReady(kiln::Node* runtimeNode)
{
    _runtime = dynamic_cast<spine::SpineAnimationNode*>(runtimeNode);
    if (_runtime)
        _data = std::static_pointer_cast<SpineSkeletonData>(_runtime->getOwner());
    ISkeleton::onRuntimeReady(runtimeNode);
    if (_runtime)
        _runtime->unscheduleUpdate();
}

void SpineSkeleton::onEnter()
{
    ISkeleton::onEnter();
    if (_runtime)
        _runtime->unscheduleUpdate();
}

void SpineSkeleton::playSegment(const std::string& name, float startTime, float endTime)
{
    ISkeleton::playSegment(name, startTime, endTime);
    spine::SpineTrackEntry* entry = _runtime ? _runtime->setAnimation(0, name, false) : nullptr;
    if (!entry)
        return;
    const float duration = entry->animation->duration;
    // A window outside the animation is kept inside it; a negative end is its end.
    entry->animationStart = std::clamp(startTime, 0.f, duration);
    entry->animationEnd = endTime < 0.f ? duration : std::clamp(endTime, entry->animationStart, duration);
    if (startTime > 0.f)
        entry->animationLast = entry->animationStart;
}

void SpineSkeleton::playAnimation(const std::string& name, float startTime, bool loop)
{
    ISkeleton::playAnimation(name, startTime, loop);
    spine::SpineTrackEntry* entry = _runtime ? _runtime->setAnimation(0, name, loop) : nullptr;
    if (entry && startTime > 0.f) {
        entry->trackTime = startTime;
        entry->animationLast = startTime;
    }
}

void SpineSkeleton::connectRuntimeEvents()
{
    if (!_runtime)
        return;
    _runtime->setStartListener([this](spine::SpineTrackEntry* entry) {
        dispatchEvent({ Event::Start, entry->animation->name, "" });
    });
    _runtime->setCompleteListener([this](spine::SpineTrackEntry* entry) {
        dispatchEvent({ entry->loop ? Event::Loop : Event::End, entry->animation->name, "" });
    });
    _runtime->setEventListener([this](spine::SpineTrackEntry* entry, const spine::SpineEventData& event) {
        dispatchEvent({ Event::Custom, entry->animation->name, event.name });
    });
}

void SpineSkeleton::updateRuntime(float seconds)
{
    if (_runtime)
        _runtime->update(seconds);
}

kiln::Rect SpineSkeleton::getBoundingBox() const
{
    if (!_runtime)
        return ISkeleton::getBoundingBox();
    return getNodeToParentAffineTransform().apply(_runtime->getBoundingBox());
}

} // namespace ostrel::skeleton::adapter
