#pragma once

#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Value.h"

#include <vector>

namespace kiln {

class Animation;
class EventCustom;
class SpriteFrame;

// What a "KLAnimationFrameDisplayedNotification" event carries: the sprite and the user
// information of the frame it now shows.
struct AnimationFrameDisplayedInfo {
    Node* target = nullptr;
    const ValueMap* userInfo = nullptr;
};

// Plays a sprite-frame animation on a sprite, loop by loop. Frames that carry user
// information announce themselves with a "KLAnimationFrameDisplayedNotification" event each
// time they are shown. With the animation's restore setting on, stopping puts back the
// frame the sprite had before. On a node that is not a sprite it does nothing.
// Main thread only.
class Animate : public ActionInterval {
public:
    // Null (with a log line) for a null animation.
    static Animate* create(Animation* animation);

    ~Animate() override;

    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    // Progress within one loop at which each frame is shown.
    const std::vector<float>& getSplitTimes() const { return _splitTimes; }
    int getCurrentFrameIndex() const { return _currFrameIndex; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

private:
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    SpriteFrame* _origFrame = nullptr;
    int _currFrameIndex = 0;
    unsigned int _executedLoops = 0;
    Animation* _animation = nullptr;
    EventCustom* _frameDisplayedEvent = nullptr;
    AnimationFrameDisplayedInfo _frameDisplayedEventInfo;
};

} // namespace kiln
