#include "kiln/2d/Animation.h"

#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"

namespace kiln {

Animation* Animation::create()
{
    return createAutoreleased(new Animation(), [](Animation* animation) { return animation->init(); });
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    return createAutoreleased(new Animation(), [&](Animation* animation) {
        return animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    });
}

Animation* Animation::createWithSpriteFrames(
    const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    return createAutoreleased(new Animation(),
        [&](Animation* animation) { return animation->initWithSpriteFrames(frames, delayPerUnit, loops); });
}

bool Animation::initWithAnimationFrames(
    const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    _frames = frames;
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
    return true;
}

bool Animation::initWithSpriteFrames(
    const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    _frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

Animation* Animation::clone() const
{
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    if (copy)
        copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

} // namespace kiln
