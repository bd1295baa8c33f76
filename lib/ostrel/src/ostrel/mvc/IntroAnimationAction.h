#pragma once

#include "kiln/2d/ActionInterval.h"

#include <string>

namespace ostrel::skeleton::spine {
class SpineAnimationNode;
}

namespace ostrel {

// The intro's animation step: when it starts it plays the sound (through the framework's
// audio provider, once), sets the skeleton's track 0 to the named animation without
// looping and shows the skeleton; then it only lets the animation's duration pass. The
// skeleton node is not retained: the scene that runs the action holds it. Main thread
// only.
class IntroAnimationAction : public kiln::ActionInterval {
public:
    // Null when the skeleton is null or has no animation of that name.
    static IntroAnimationAction* create(skeleton::spine::SpineAnimationNode* skeletonNode,
        const std::string& animationName, const std::string& soundFile, float soundVolume = 1.0f,
        bool playSound = true);
    ~IntroAnimationAction() override;

    void startWithTarget(kiln::Node* target) override;
    void update(float time) override;
    IntroAnimationAction* clone() const override;

    // The effect id the sound got (-1: none played).
    int getSoundId() const { return _soundId; }

private:
    IntroAnimationAction() = default;

    std::string _soundFile;
    std::string _animationName;
    skeleton::spine::SpineAnimationNode* _skeletonNode = nullptr;
    float _soundVolume = 1.0f;
    bool _playSound = true;
    int _soundId = -1;
};

} // namespace ostrel
