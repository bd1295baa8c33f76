#include "kiln/editor-support/kilnbuilder/KLBRotateTo.h"

#include "kiln/2d/Node.h"

namespace kiln::kilnbuilder {

bool KLBRotateTo::initWithDuration(float duration, float angle)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _dstAngle = angle;
    return true;
}

KLBRotateTo* KLBRotateTo::create(float duration, float angle)
{
    auto* action = new KLBRotateTo();
    action->initWithDuration(duration, angle);
    action->autorelease();
    return action;
}

KLBRotateTo* KLBRotateTo::clone() const
{
    return KLBRotateTo::create(_duration, _dstAngle);
}

void KLBRotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target ? readAngle(target) : 0.0f;
    _diffAngle = _dstAngle - _startAngle;
}

void KLBRotateTo::update(float time)
{
    if (_target) {
        writeAngle(_target, _startAngle + _diffAngle * time);
    }
}

float KLBRotateTo::readAngle(Node* target) const
{
    return target->getRotation();
}

void KLBRotateTo::writeAngle(Node* target, float angle) const
{
    target->setRotation(angle);
}

KLBRotateXTo* KLBRotateXTo::create(float duration, float angle)
{
    auto* action = new KLBRotateXTo();
    action->initWithDuration(duration, angle);
    action->autorelease();
    return action;
}

KLBRotateXTo* KLBRotateXTo::clone() const
{
    return KLBRotateXTo::create(_duration, _dstAngle);
}

float KLBRotateXTo::readAngle(Node* target) const
{
    return target->getRotationSkewX();
}

void KLBRotateXTo::writeAngle(Node* target, float angle) const
{
    target->setRotationSkewX(angle);
}

KLBRotateYTo* KLBRotateYTo::create(float duration, float angle)
{
    auto* action = new KLBRotateYTo();
    action->initWithDuration(duration, angle);
    action->autorelease();
    return action;
}

KLBRotateYTo* KLBRotateYTo::clone() const
{
    return KLBRotateYTo::create(_duration, _dstAngle);
}

float KLBRotateYTo::readAngle(Node* target) const
{
    return target->getRotationSkewY();
}

void KLBRotateYTo::writeAngle(Node* target, float angle) const
{
    target->setRotationSkewY(angle);
}

} // namespace kiln::kilnbuilder
