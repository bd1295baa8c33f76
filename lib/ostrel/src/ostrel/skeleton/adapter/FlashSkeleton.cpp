#include "ostrel/skeleton/adapter/FlashSkeleton.h"

#include "ostrel/skeleton/FlashSkeleton.h"

namespace ostrel::skeleton::adapter {

namespace {
constexpr float kFrame = skeleton::FlashSkeleton::kFrameInterval;

unsigned toFrame(float seconds)
{
    return seconds <= 0.f ? 0u : static_cast<unsigned>(seconds * 30.f);
}
} // namespace

FlashSkeleton* FlashSkeleton::create()
{
    auto* node = new FlashSkeleton();
    node->autorelease();
    return node;
}

bool FlashSkeleton::hasAnimation(const std::string& name) const
{
    return _runtime && _runtime->hasAnimation(name);
}

float FlashSkeleton::getAnimationDuration(const std::string& name) const
{
    return _runtime ? static_cast<float>(_runtime->getFrameCount(name)) * kFrame : 0.f;
}

float FlashSkeleton::getCurrentTime() const
{
    if (!_runtime)
        return -1.f;
    return static_cast<float>(_runtime->getStartFrame()) * kFrame + _runtime->getElapsed();
}

float FlashSkeleton::getEventTime(const std::string& animation, const std::string& eventName) const
{
    if (!_runtime)
        return -1.f;
    return static_cast<float>(_runtime->getLabelFrame(animation, eventName)) * kFrame;
}

void FlashSkeleton::setCurrentTime(float seconds)
{
    if (_runtime)
        _runtime->setElapsed(seconds);
}

void FlashSkeleton::pause()
{
    ISkeleton::pause();
    if (_runtime)
        _runtime->setPaused(true);
}

void FlashSkeleton::resume()
{
    ISkeleton::resume();
    if (_runtime)
        _runtime->setPaused(false);
}

void FlashSkeleton::setTimeScale(float scale)
{
    ISkeleton::setTimeScale(scale);
    if (_runtime)
        _runtime->setTimeScale(scale);
}

void FlashSkeleton::setUpdateOnlyWhenVisible(bool flag)
{
    ISkeleton::setUpdateOnlyWhenVisible(flag);
    if (_runtime)
        _runtime->setUpdateOnlyWhenVisible(flag);
}

kiln::Node* FlashSkeleton::getRuntimeNode() const
{
    return _runtime;
}

void FlashSkeleton::setBlendFunc(const kiln::BlendFunc& blendFunc)
{
    if (_runtime)
        _runtime->setBlendFunc(blendFunc);
}

void FlashSkeleton::setSkin(const std::string&) { }

bool FlashSkeleton::hasSkin(const std::string&) const
{
    return false;
}

void FlashSkeleton::onRuntimeReady(kiln::Node* runtimeNode)
{
    _runtime = dynamic_cast<skeleton::FlashSkeleton*>(runtimeNode);
    ISkeleton::onRuntimeReady(runtimeNode);
}

void FlashSkeleton::playSegment(const std::string& name, float startTime, float endTime)
{
    ISkeleton::playSegment(name, startTime, endTime);
    if (_runtime)
        _runtime->playSegment(name, toFrame(startTime), toFrame(endTime));
}

void FlashSkeleton::playAnimation(const std::string& name, float startTime, bool loop)
{
    ISkeleton::playAnimation(name, startTime, loop);
    if (_runtime)
        _runtime->playFrom(name, loop, toFrame(startTime));
}

void FlashSkeleton::connectRuntimeEvents()
{
    if (!_runtime)
        return;
    _runtime->setEventCallback([this](const FlashEvent& event) {
        switch (event.type) {
        case FlashEvent::End:
            dispatchEvent({ Event::End, event.animation, "" });
            break;
        case FlashEvent::Start:
            dispatchEvent({ Event::Start, event.animation, "" });
            break;
        case FlashEvent::Loop:
            dispatchEvent({ Event::Loop, event.animation, "" });
            break;
        case FlashEvent::Label:
            if (event.topLevel)
                dispatchEvent({ Event::Custom, event.animation, event.name });
            break;
        default:
            break;
        }
    });
}

void FlashSkeleton::setOpacityModifyRGB(bool value)
{
    if (_runtime)
        _runtime->setOpacityModifyRGB(value);
}

bool FlashSkeleton::isOpacityModifyRGB() const
{
    return _runtime && _runtime->isOpacityModifyRGB();
}

kiln::Texture2D* FlashSkeleton::getTexture() const
{
    return _runtime ? _runtime->getTexture() : nullptr;
}

bool FlashSkeleton::isCulledVisible() const
{
    return !_runtime || _runtime->isCulledVisible();
}

void FlashSkeleton::updateRuntime(float seconds)
{
    if (_runtime)
        _runtime->update(seconds);
}

} // namespace ostrel::skeleton::adapter
