#pragma once

#include "kiln/base/Clonable.h"
#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"

#include <cstdint>

namespace kiln {

class AnimationFrame;
class SpriteFrame;

// A sequence of sprite frames, each lasting a number of delay units, with the length of
// one unit in seconds, a loop count and whether the sprite gets its previous frame back
// when the animation ends. Played on a sprite by the frame-animation action.
// Reference counted; main thread only.
class Animation : public Ref, public Clonable {
public:
    // Empty: delay per unit 0, one loop, no restore.
    static Animation* create();
    static Animation* create(
        const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);
    // One delay unit per sprite frame.
    static Animation* createWithSpriteFrames(
        const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f, unsigned int loops = 1);

    Animation() = default;
    ~Animation() override = default;

    bool init() { return true; }
    bool initWithAnimationFrames(
        const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops);

    // Appends a frame of one delay unit with no user info.
    void addSpriteFrame(SpriteFrame* frame);

    // Total delay units times the delay per unit, in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    // The same frame objects, delay, loops and restore flag; autoreleased.
    Animation* clone() const override;

private:
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    uint32_t _loops = 1;
};

} // namespace kiln
