#include "ostrel/view/CVAnimatedSprite.h"

CVAnimatedSprite::CVAnimatedSprite() = default;

CVAnimatedSprite::~CVAnimatedSprite() = default;

void CVAnimatedSprite::onNodeLoaded(kiln::Node*, kiln::kilnbuilder::NodeLoader*)
{
    _loadedPose = Pose { getPositionX(), getPositionY(), getScaleX(), getScaleY(), getRotation() };
    startMovement();
}

void CVAnimatedSprite::startMovement() { }
