#include "ostrel/mvc/IntroAnimationAction.h"

#include "ostrel/application/KilnApplication.h"
#include "ostrel/audio/IAudioProvider.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"

namespace ostrel {

IntroAnimationAction* IntroAnimationAction::create(skeleton::spine::SpineAnimationNode* skeletonNode,
    const std::string& animationName, const std::string& soundFile, float soundVolume, bool playSound)
{
    if (!skeletonNode || !skeletonNode->getModel())
        return nullptr;
    const skeleton::spine::SpineAnimation* animation = skeletonNode->getModel()->findAnimation(animationName);
    if (!animation)
        return nullptr;
    auto* action = new IntroAnimationAction();
    action->initWithDuration(animation->duration);
    action->_soundFile = soundFile;
    action->_animationName = animationName;
    action->_skeletonNode = skeletonNode;
    action->_soundVolume = soundVolume;
    action->_playSound = playSound;
    action->autorelease();
    return action;
}

IntroAnimationAction::~IntroAnimationAction() = default;

void IntroAnimationAction::startWithTarget(kiln::Node* target)
{
    kiln::ActionInterval::startWithTarget(target);
    if (_playSound && !_soundFile.empty()) {
        if (IAudioProvider* provider = getAudioProvider())
            _soundId = provider->playEffect(_soundFile, AudioOptions { _soundVolume, false });
    }
    if (_skeletonNode) {
        _skeletonNode->setAnimation(0, _animationName, false);
        _skeletonNode->setVisible(true);
    }
}

void IntroAnimationAction::update(float) { }

IntroAnimationAction* IntroAnimationAction::clone() const
{
    return create(_skeletonNode, _animationName, _soundFile, _soundVolume, _playSound);
}

} // namespace ostrel
