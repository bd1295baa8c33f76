#pragma once

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Vector.h"

#include <functional>
#include <vector>

// The engine's extra actions: actions applied to a whole subtree, a random shake, an ease
// along a piecewise curve, instant opacity and scale changes, instant and interpolating
// callbacks, and an interval action driven by callbacks. `create` functions return
// autoreleased objects, or null when the arguments are unusable. Main thread only.
namespace kiln::extension {

// State shared by the two recursive actions: the template action (retained), the copies
// started from it, and whether hidden nodes are skipped.
class KLBaseRecursiveAction {
public:
    KLBaseRecursiveAction();
    virtual ~KLBaseRecursiveAction();

    virtual bool initWithAction(Action* action, bool visibleOnly);
    virtual void startWithTarget(Node* target) = 0;
    virtual void stop() { stopInner(); }
    // Stops every copy started so far, in order.
    virtual void stopClones();
    virtual bool isDone() const;
    virtual Action* getInnerAction() const { return _innerAction; }
    virtual Action* getAction() const { return _innerAction; }

    bool isVisibleOnly() const { return _visibleOnly; }
    const Vector<Action*>& getClones() const { return _clones; }

protected:
    void stopInner();
    // Depth first: a copy of the template for the node (run unless only visible nodes are
    // wanted and this one is hidden), then the children from the last to the first. A
    // hidden node's children are still visited.
    void startRecursively(Node* node);

    Action* _innerAction = nullptr;
    Vector<Action*> _clones;
    bool _visibleOnly = false;
};

// Starts a copy of an action on a node and every node below it. It is done at once; the
// copies run on their own nodes.
class KLRecursiveAction : public Action, public KLBaseRecursiveAction {
public:
    static KLRecursiveAction* create(Action* action, bool visibleOnly);

    KLRecursiveAction* clone() const override;
    KLRecursiveAction* reverse() const override;
    bool isDone() const override { return true; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float) override { }
    void update(float) override { }
};

// The same for a finite-time action; inside a sequence it takes the template's duration,
// so what follows waits for the copies.
class KLRecursiveFiniteTimeAction : public FiniteTimeAction, public KLBaseRecursiveAction {
public:
    static KLRecursiveFiniteTimeAction* create(FiniteTimeAction* action, bool visibleOnly);

    bool initWithAction(Action* action, bool visibleOnly) override;

    KLRecursiveFiniteTimeAction* clone() const override;
    KLRecursiveFiniteTimeAction* reverse() const override;
    bool isDone() const override { return true; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float) override { }
    void update(float) override { }
};

// Moves its node by random offsets that grow from 0 to the full strength over the
// duration; stopping puts the node back.
class KLShake : public ActionInterval {
public:
    static KLShake* create(float duration, float strength);
    static KLShake* create(float duration, float strengthX, float strengthY);

    bool initWithDuration(float duration, float strengthX, float strengthY);

    KLShake* clone() const override;
    void stop() override;
    void update(float time) override;

private:
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    float _strengthX = 0.0f;
    float _strengthY = 0.0f;
};

// An ease whose progress follows a chain of quadratic Bezier segments (start, control,
// end), each covering an equal share of the time.
class KLActionCustomEase : public ActionEase {
public:
    struct Segment {
        float start;
        float control;
        float end;
    };

    static KLActionCustomEase* create(ActionInterval* action, const std::vector<Segment>& curve);
    // The values taken three at a time; a trailing incomplete group is ignored.
    static KLActionCustomEase* create(ActionInterval* action, const std::vector<float>& values);

    bool initWithAction(ActionInterval* action, const std::vector<Segment>& curve);

    // Not supported: both give null.
    KLActionCustomEase* clone() const override { return nullptr; }
    KLActionCustomEase* reverse() const override { return nullptr; }
    // A custom ease of the reversed inner action with the same curve.
    virtual KLActionCustomEase* reverseWithSameCurve() const;

    // An empty curve passes the progress through unchanged.
    void update(float time) override;

    const std::vector<Segment>& getCurve() const { return _curve; }

private:
    std::vector<Segment> _curve;
};

// Sets the target's opacity at once.
class KLFadeToInstant : public ActionInstant {
public:
    static KLFadeToInstant* create(uint8_t opacity);

    KLFadeToInstant* clone() const override;
    // Fades to the opacity with all bits inverted (255 - opacity).
    KLFadeToInstant* reverse() const override;
    void update(float time) override;

private:
    uint8_t _opacity = 0;
};

// Sets the target's scale at once.
class KLScaleToInstant : public ActionInstant {
public:
    static KLScaleToInstant* create(float scale);
    static KLScaleToInstant* create(float scaleX, float scaleY);

    KLScaleToInstant* clone() const override;
    KLScaleToInstant* reverse() const override;
    void update(float time) override;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

// Calls a function when run.
class KLCallFunctionCallback : public ActionInstant {
public:
    static KLCallFunctionCallback* create(const std::function<void()>& callback);

    KLCallFunctionCallback* clone() const override;
    void update(float time) override;

private:
    std::function<void()> _callback;
};

// Calls back with a value interpolated from `from` to `to` over the duration.
class KLInterpolatorCallbackAction : public ActionInterval {
public:
    static KLInterpolatorCallbackAction* create(
        const std::function<void(float)>& callback, float from, float to, float duration);

    bool initWithDuration(const std::function<void(float)>& callback, float from, float to, float duration);

    KLInterpolatorCallbackAction* clone() const override;
    void update(float time) override;

private:
    std::function<void(float)> _callback;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

// An interval action that calls `onUpdate` with the progress every step and `onStop` once
// when it stops. Either may be empty.
class CVCustomAction : public ActionInterval {
public:
    static CVCustomAction* create(
        float duration, const std::function<void(float)>& onUpdate, const std::function<void()>& onStop);

    bool initWithDuration(
        float duration, const std::function<void(float)>& onUpdate, const std::function<void()>& onStop);

    // Not supported: both give null.
    CVCustomAction* clone() const override { return nullptr; }
    CVCustomAction* reverse() const override { return nullptr; }
    void stop() override;
    void update(float time) override;

private:
    std::function<void(float)> _onUpdate;
    std::function<void()> _onStop;
};

} // namespace kiln::extension
