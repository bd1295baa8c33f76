#include "kiln/2d/Animate.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"

#include <cmath>

namespace kiln {

Animate* Animate::create(Animation* animation)
{
    return createAutoreleased(new Animate(), [&](Animate* a) { return a->initWithAnimation(animation); });
}

Animate::~Animate()
{
    if (_animation) {
        _animation->release();
    }
    if (_origFrame) {
        _origFrame->release();
    }
    if (_frameDisplayedEvent) {
        _frameDisplayedEvent->release();
    }
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        log("Animate::initWithAnimation: argument Animation must be non-nullptr");
        return false;
    }
    const float singleDuration = animation->getDuration();
    if (!ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()))) {
        return false;
    }
    _nextFrame = 0;
    setAnimation(animation);
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    _executedLoops = 0;

    const auto& frames = animation->getFrames();
    const float totalUnits = animation->getTotalDelayUnits();
    _splitTimes.clear();
    _splitTimes.reserve(frames.size());
    float accumulatedUnits = 0.0f;
    for (AnimationFrame* frame : frames) {
        // The share of one loop that has passed when this frame is shown. A loop without
        // length (no delay) shows every frame at its start instead of never.
        float split = 0.0f;
        if (singleDuration > 0.0f && totalUnits > 0.0f) {
            split = accumulatedUnits * (singleDuration / totalUnits) / singleDuration;
        }
        _splitTimes.push_back(split);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    if (_animation == animation) {
        return;
    }
    if (animation) {
        animation->retain();
    }
    if (_animation) {
        _animation->release();
    }
    _animation = animation;
}

Animate* Animate::clone() const
{
    return _animation ? create(_animation->clone()) : nullptr;
}

Animate* Animate::reverse() const
{
    if (!_animation) {
        return nullptr;
    }
    Vector<AnimationFrame*> reversed;
    const auto& frames = _animation->getFrames();
    for (size_t i = frames.size(); i > 0; --i) {
        AnimationFrame* original = frames.at(i - 1);
        AnimationFrame* copy = original ? original->clone() : nullptr;
        if (!copy) {
            break;
        }
        reversed.pushBack(copy);
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation) {
        return nullptr;
    }
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        if (_origFrame) {
            _origFrame->retain();
        }
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _animation && _animation->getRestoreOriginalFrame() && _origFrame) {
        const BlendFunc blend = sprite->getBlendFunc();
        sprite->setSpriteFrame(_origFrame);
        sprite->setBlendFunc(blend);
    }
    ActionInterval::stop();
}

void Animate::update(float time)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || !_animation) {
        return;
    }
    if (time < 1.0f) {
        time *= static_cast<float>(_animation->getLoops());
        // A new loop starts again from the first frame.
        const auto loopNumber = static_cast<unsigned int>(time);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        time = std::fmod(time, 1.0f);
    }

    const auto& frames = _animation->getFrames();
    const int count = static_cast<int>(frames.size());
    for (int i = _nextFrame; i < count && i < static_cast<int>(_splitTimes.size()); ++i) {
        if (_splitTimes[static_cast<size_t>(i)] > time) {
            break;
        }
        AnimationFrame* frame = frames.at(static_cast<size_t>(i));
        _currFrameIndex = i;
        const BlendFunc blend = sprite->getBlendFunc();
        sprite->setSpriteFrame(frame->getSpriteFrame());
        sprite->setBlendFunc(blend);

        const ValueMap& userInfo = frame->getUserInfo();
        if (!userInfo.empty()) {
            if (!_frameDisplayedEvent) {
                _frameDisplayedEvent = new EventCustom("KLAnimationFrameDisplayedNotification");
            }
            _frameDisplayedEventInfo.target = _target;
            _frameDisplayedEventInfo.userInfo = &userInfo;
            _frameDisplayedEvent->setUserData(&_frameDisplayedEventInfo);
            Director::getInstance()->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
            if (_target != sprite) {
                // A listener stopped this animation.
                return;
            }
        }
        _nextFrame = i + 1;
    }
}

} // namespace kiln
