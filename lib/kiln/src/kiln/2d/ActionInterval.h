#pragma once

#include "kiln/2d/FiniteTimeAction.h"
#include "kiln/base/Vector.h"
#include "kiln/math/Color.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"

#include <initializer_list>

namespace kiln {

// Base of actions that run over a duration. The first step only starts the clock
// (progress 0, whatever its delta); later steps report elapsed / duration clamped to
// [0, 1]. A duration at or below FLT_EPSILON is raised to FLT_EPSILON, so an action of
// duration 0 completes on its second step. Main thread only.
//
// This header also holds the interval family built on it: the composite actions
// (Sequence, Spawn, Repeat, RepeatForever, DelayTime) and the actions that change one
// node property over time (move, rotate, scale, skew, resize, Bezier, blink, fade, tint).
// `create` functions return autoreleased objects, or null when the arguments are unusable.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// ---- composite actions ----

// Runs two actions one after the other; longer lists are folded into nested pairs from
// the left. A single action is padded with an ExtraAction so it can still be wrapped.
class Sequence : public ActionInterval {
public:
    // The list ends at its first null entry (a trailing nullptr is allowed); a null first
    // action gives null.
    template <typename... Rest> static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return createWithList({ first, static_cast<FiniteTimeAction*>(rest)... });
    }
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    // An empty vector gives null.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Sequence() override;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    FiniteTimeAction* getAction(int index) const { return _actions[index & 1]; }

private:
    FiniteTimeAction* _actions[2] = { nullptr, nullptr };
    float _split = 0.0f;
    int _last = -1;
};

// Runs two actions side by side; the shorter is padded with a delay so both end together.
class Spawn : public ActionInterval {
public:
    template <typename... Rest> static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return createWithList({ first, static_cast<FiniteTimeAction*>(rest)... });
    }
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Spawn() override;
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

private:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Runs an action a number of times; the inner action is stopped and restarted between runs.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    FiniteTimeAction* getInnerAction() const { return _innerAction; }

private:
    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0.0f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

// Repeats an interval action until it is removed; the time a cycle overshoots its end is
// carried into the next cycle.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return _innerAction; }

private:
    ActionInterval* _innerAction = nullptr;
};

// Waits for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override { }
};

// ---- node property actions ----

// Moves by a delta. Position actions stack: each applies the movement the node made since
// its own last update before writing its new position, so several run together add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    static MoveBy* create(float duration, const Vec3& delta);

    bool initWithDuration(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    bool initWithDuration(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec3 _endPosition;
};

// Turns by an angle in degrees (rotation-skew x and y, or the 3D rotation).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    bool _is3D = false;
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

// Turns to an angle along the shorter way round; the start is normalised into (-360, 360).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float destinationAngle);
    static RotateTo* create(float duration, float destinationAngleX, float destinationAngleY);
    static RotateTo* create(float duration, const Vec3& destinationAngle3D);

    bool initWithDuration(float duration, float destinationAngleX, float destinationAngleY);
    bool initWithDuration(float duration, const Vec3& destinationAngle3D);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    bool _is3D = false;
    Vec3 _destinationAngle;
    Vec3 _startAngle;
    Vec3 _diffAngle;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    static ScaleTo* create(float duration, float scaleX, float scaleY, float scaleZ);

    bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

// Scales by factors of the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    static ScaleBy* create(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Skews to angles in degrees; x is normalised modulo 180, y modulo 360.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);

    bool initWithDuration(float duration, float skewX, float skewY);

    SkewTo* clone() const override;
    SkewTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

// Changes the content size.
class ResizeTo : public ActionInterval {
public:
    static ResizeTo* create(float duration, const Size& finalSize);

    bool initWithDuration(float duration, const Size& finalSize);

    ResizeTo* clone() const override;
    ResizeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    Size _initialSize;
    Size _finalSize;
    Size _sizeDelta;
};

// A cubic Bezier curve: end position and two control points.
struct BezierCurveSpec {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves along a cubic Bezier curve relative to the start position; stacks like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierCurveSpec& curve);

    bool initWithDuration(float duration, const BezierCurveSpec& curve);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    BezierCurveSpec _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves along a Bezier curve whose points are absolute positions.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierCurveSpec& curve);

    bool initWithDuration(float duration, const BezierCurveSpec& curve);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    BezierCurveSpec _toConfig;
};

// Toggles visibility `times` times: within each slice the node is hidden for the first
// half and shown for the second. Stopping restores the visibility the node had at start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);

    // Fails (with a log line) for a negative count.
    bool initWithDuration(float duration, int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

private:
    int _times = 0;
    bool _originalState = false;
};

// Fades the node's own opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    uint8_t getFromOpacity() const { return _fromOpacity; }

protected:
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

class FadeOut;

// Fades to 255; a FadeIn made by reversing a FadeOut fades back to the opacity that
// FadeOut started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    ~FadeIn() override;

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Retained, so the link stays valid even when the original action is gone.
    void setReverseAction(FadeTo* action);

private:
    FadeTo* _reverseAction = nullptr;
};

// Fades to 0; a FadeOut made by reversing a FadeIn fades back to where that FadeIn started.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    ~FadeOut() override;

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* action);

private:
    FadeTo* _reverseAction = nullptr;
};

// Fades in from 0 to the opacity the node has when the action starts.
class FadeToCurrentOpacity : public FadeTo {
public:
    static FadeToCurrentOpacity* create(float duration);

    FadeToCurrentOpacity* clone() const override;
    FadeToCurrentOpacity* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

// Tints the node's own colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    Color3B _to;
    Color3B _from;
};

} // namespace kiln
