#pragma once

// Timeline rotations of layouts: each turns one angle of its target (rotation, rotation
// skew X, rotation skew Y) from the value it has at start to the destination, linearly
// and without taking the shorter way round (350 to 10 degrees turns back 340 degrees).
// Main thread only, like every action.

#include "kiln/2d/ActionInterval.h"

namespace kiln::kilnbuilder {

class KLBRotateTo : public ActionInterval {
public:
    static KLBRotateTo* create(float duration, float angle);

    KLBRotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool initWithDuration(float duration, float angle);
    virtual float readAngle(Node* target) const;
    virtual void writeAngle(Node* target, float angle) const;

    float _startAngle = 0;
    float _dstAngle = 0;
    float _diffAngle = 0;
};

class KLBRotateXTo : public KLBRotateTo {
public:
    static KLBRotateXTo* create(float duration, float angle);
    KLBRotateXTo* clone() const override;

protected:
    float readAngle(Node* target) const override;
    void writeAngle(Node* target, float angle) const override;
};

class KLBRotateYTo : public KLBRotateTo {
public:
    static KLBRotateYTo* create(float duration, float angle);
    KLBRotateYTo* clone() const override;

protected:
    float readAngle(Node* target) const override;
    void writeAngle(Node* target, float angle) const override;
};

} // namespace kiln::kilnbuilder
