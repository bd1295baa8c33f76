#pragma once

#include "kiln/2d/ActionInterval.h"

namespace kiln {

// Wraps an interval action (the inner action, retained) and runs it over the same duration,
// feeding it a reshaped progress f(t). Subclasses give f; this base passes t unchanged.
// Curves use single-precision arithmetic with double-precision powers and trigonometry
// truncated to float. `create` returns an autoreleased ease, or null for a null inner
// action. Main thread only.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    bool initWithAction(ActionInterval* action);

    virtual ActionInterval* getInnerAction() const { return _inner; }

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    // Logs and starts nothing without a target or an inner action.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ActionInterval* _inner = nullptr;
};

// An ease with a rate (the exponent of the power curves).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    float _rate = 0.0f;
};

// An ease with an oscillation period.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = 0.3f);

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    float _period = 0.3f;
};

namespace easing {
// The curves themselves, for callers that need a value without an action.
float easeIn(float t, float rate);
// A rate of 0 would raise t to an infinite power; it is taken as linear.
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float exponentialIn(float t);
float exponentialOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float quarticOut(float t);
float quinticOut(float t);
float circleIn(float t);
float circleOut(float t);
float cubicInOut(float t);
} // namespace easing

#define KILN_RATE_EASE(Name)                                                                                 \
    class Name : public EaseRateAction {                                                                     \
    public:                                                                                                  \
        static Name* create(ActionInterval* action, float rate);                                             \
        Name* clone() const override;                                                                        \
        Name* reverse() const override;                                                                      \
        void update(float time) override;                                                                    \
    };

#define KILN_ELASTIC_EASE(Name)                                                                              \
    class Name : public EaseElastic {                                                                        \
    public:                                                                                                  \
        static Name* create(ActionInterval* action, float period = 0.3f);                                    \
        Name* clone() const override;                                                                        \
        ActionEase* reverse() const override;                                                                \
        void update(float time) override;                                                                    \
    };

#define KILN_PLAIN_EASE(Name)                                                                                \
    class Name : public ActionEase {                                                                         \
    public:                                                                                                  \
        static Name* create(ActionInterval* action);                                                         \
        Name* clone() const override;                                                                        \
        ActionEase* reverse() const override;                                                                \
        void update(float time) override;                                                                    \
    };

KILN_RATE_EASE(EaseIn)
KILN_RATE_EASE(EaseOut)
KILN_RATE_EASE(EaseInOut)
KILN_ELASTIC_EASE(EaseElasticIn)
KILN_ELASTIC_EASE(EaseElasticOut)
KILN_ELASTIC_EASE(EaseElasticInOut)
KILN_PLAIN_EASE(EaseExponentialIn)
KILN_PLAIN_EASE(EaseExponentialOut)
KILN_PLAIN_EASE(EaseSineIn)
KILN_PLAIN_EASE(EaseSineOut)
KILN_PLAIN_EASE(EaseSineInOut)
KILN_PLAIN_EASE(EaseBounceIn)
KILN_PLAIN_EASE(EaseBounceOut)
KILN_PLAIN_EASE(EaseBounceInOut)
KILN_PLAIN_EASE(EaseBackIn)
KILN_PLAIN_EASE(EaseBackOut)
KILN_PLAIN_EASE(EaseBackInOut)
KILN_PLAIN_EASE(EaseQuarticActionOut)
KILN_PLAIN_EASE(EaseQuinticActionOut)
KILN_PLAIN_EASE(EaseCircleActionIn)
KILN_PLAIN_EASE(EaseCircleActionOut)
KILN_PLAIN_EASE(EaseCubicActionInOut)

#undef KILN_RATE_EASE
#undef KILN_ELASTIC_EASE
#undef KILN_PLAIN_EASE

} // namespace kiln
