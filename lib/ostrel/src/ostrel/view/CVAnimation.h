#pragma once

#include "kiln/2d/Sprite.h"

#include <functional>

namespace kiln {
class Action;
class Animation;
} // namespace kiln

// A sprite that plays a frame animation a number of times or forever, with an optional
// random pause before each run of the frames, and that can call back and remove itself
// when a finite play ends. Holds a reference on its animation. Main thread only.
class CVAnimation : public kiln::Sprite {
public:
    CVAnimation();
    ~CVAnimation() override;

    // A sprite showing the animation's first frame and playing it; null for a null or empty
    // animation. The animation's own loop count becomes 1: one run of the frames per loop.
    static CVAnimation* createWithAnimation(kiln::Animation* animation);
    // The frames of the sheet directory + name + ".plist" named by `pattern` (name + "%04d"
    // when null) numbered from 1 up to the first missing one; a frame on the built-in
    // default texture is kept only as a lone first frame. The sheet's "metadata"
    // minWaitBetweenLoops and maxWaitBetweenLoops become the pauses between loops.
    // Null when no frame is found.
    static CVAnimation* createFromPlist(const char* name, const char* pattern, const char* directory);
    bool initWithAnimation(kiln::Animation* animation);

    kiln::Animation* getAnimation() const { return _animation; }
    void setAnimation(kiln::Animation* animation);

    // Bounds of the random pause before each loop, in seconds.
    void setWaitBetweenLoops(float minimum, float maximum);
    float getMinWaitBetweenLoops() const { return _minWaitBetweenLoops; }
    float getMaxWaitBetweenLoops() const { return _maxWaitBetweenLoops; }
    float getCurrentWait() const { return _currentWait; }
    bool isPlaying() const { return _playing; }

    // Plays the animation loops times (-1, or any negative count, forever). A speed above 0
    // becomes the animation's delay per frame; 0 or less keeps it. With a pause between
    // loops, a new pause is drawn and the first frame shown at once. After a finite play,
    // onFinish runs and, with removeWhenFinished, the sprite leaves its parent.
    void play(float speed, int loops, bool removeWhenFinished, std::function<void()> onFinish);
    // One loop is the current pause then one run of the frames. A negative count repeats
    // it forever and never finishes; otherwise the loops run, then onFinished.
    kiln::Action* buildLoopAction(int loops);

    // The current pause becomes a random value between the two bounds.
    void rollLoopWait();
    bool hasLoopWait() const { return _minWaitBetweenLoops > 0.0f || _maxWaitBetweenLoops > 0.0f; }
    void showFirstFrame();
    // Above 0: the animation's delay per frame. 0 or less changes nothing.
    void setFrameDelay(float seconds);
    // The end of a finite play: the finish callback, then removal when asked for.
    void onFinished();

private:
    kiln::Animation* _animation = nullptr;
    std::function<void()> _onFinish;
    bool _removeWhenFinished = false;
    float _minWaitBetweenLoops = 0.0f;
    float _maxWaitBetweenLoops = 0.0f;
    float _currentWait = 0.0f;
    bool _playing = false;
};
