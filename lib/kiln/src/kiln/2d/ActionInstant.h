#pragma once

#include "kiln/2d/FiniteTimeAction.h"
#include "kiln/math/Vec2.h"

#include <functional>

namespace kiln {

// An action that happens at once: its first step applies it completely. Main thread only.
//
// This header also holds the instant family (show, hide, toggle, place, function calls)
// and ExtraAction, the do-nothing filler that pads a one-action Sequence or Spawn.
// `create` functions return autoreleased objects.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    void step(float dt) override;
};

// Does nothing, takes no time and is always done.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    bool isDone() const override { return true; }
    void step(float) override { }
    void update(float) override { }
};

class Show : public ActionInstant {
public:
    static Show* create();

    void update(float time) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float time) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    void update(float time) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);

    bool initWithPosition(const Vec2& position);
    void update(float time) override;
    Place* clone() const override;
    Place* reverse() const override;

private:
    Vec2 _position;
};

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);

// Calls a function once. A member function on a selector target (retained) takes
// precedence over a plain function; with neither it does nothing.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    static CallFunc* create(Ref* selectorTarget, SEL_CallFunc selector);

    ~CallFunc() override;

    bool initWithFunction(const std::function<void()>& func);
    // Retains the object as selector target (releasing the previous one).
    bool initWithTarget(Ref* selectorTarget);

    virtual void execute();

    void update(float time) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

    Ref* getTargetCallback() const { return _selectorTarget; }

protected:
    Ref* _selectorTarget = nullptr;
    SEL_CallFunc _callFunc = nullptr;
    std::function<void()> _function;
};

// Calls a function with the action's target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    static CallFuncN* create(Ref* selectorTarget, SEL_CallFuncN selector);

    bool initWithFunction(const std::function<void(Node*)>& func);

    void execute() override;

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

private:
    SEL_CallFuncN _callFuncN = nullptr;
    std::function<void(Node*)> _functionN;
};

} // namespace kiln
