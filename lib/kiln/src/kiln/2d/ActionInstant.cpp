#include "kiln/2d/ActionInstant.h"

#include "kiln/2d/Node.h"

#include <functional>

namespace kiln {

void ActionInstant::step(float)
{
    update(1.0f);
}

// ---- ExtraAction ----

ExtraAction* ExtraAction::create()
{
    return createAutoreleased(new ExtraAction(), [](ExtraAction*) { return true; });
}

ExtraAction* ExtraAction::clone() const
{
    return create();
}

ExtraAction* ExtraAction::reverse() const
{
    return create();
}

// ---- visibility and placement ----

Show* Show::create()
{
    return createAutoreleased(new Show(), [](Show*) { return true; });
}

void Show::update(float)
{
    if (_target) {
        _target->setVisible(true);
    }
}

Show* Show::clone() const
{
    return create();
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

Hide* Hide::create()
{
    return createAutoreleased(new Hide(), [](Hide*) { return true; });
}

void Hide::update(float)
{
    if (_target) {
        _target->setVisible(false);
    }
}

Hide* Hide::clone() const
{
    return create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create()
{
    return createAutoreleased(new ToggleVisibility(), [](ToggleVisibility*) { return true; });
}

void ToggleVisibility::update(float)
{
    if (_target) {
        _target->setVisible(!_target->isVisible());
    }
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const
{
    return create();
}

Place* Place::create(const Vec2& position)
{
    return createAutoreleased(new Place(), [&](Place* a) { return a->initWithPosition(position); });
}

bool Place::initWithPosition(const Vec2& position)
{
    _position = position;
    return true;
}

void Place::update(float)
{
    if (_target) {
        _target->setPosition(_position);
    }
}

Place* Place::clone() const
{
    return create(_position);
}

Place* Place::reverse() const
{
    return create(_position);
}

// ---- CallFunc ----

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    return createAutoreleased(new CallFunc(), [&](CallFunc* a) { return a->initWithFunction(func); });
}

CallFunc* CallFunc::create(Ref* selectorTarget, SEL_CallFunc selector)
{
    return createAutoreleased(new CallFunc(), [&](CallFunc* a) {
        a->_callFunc = selector;
        return a->initWithTarget(selectorTarget);
    });
}

CallFunc::~CallFunc()
{
    if (_selectorTarget) {
        _selectorTarget->release();
    }
}

bool CallFunc::initWithFunction(const std::function<void()>& func)
{
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* selectorTarget)
{
    if (selectorTarget) {
        selectorTarget->retain();
    }
    if (_selectorTarget) {
        _selectorTarget->release();
    }
    _selectorTarget = selectorTarget;
    return true;
}

void CallFunc::execute()
{
    if (_callFunc) {
        if (_selectorTarget) {
            (_selectorTarget->*_callFunc)();
        }
    } else if (_function) {
        _function();
    }
}

void CallFunc::update(float)
{
    execute();
}

CallFunc* CallFunc::clone() const
{
    if (_selectorTarget) {
        return create(_selectorTarget, _callFunc);
    }
    return create(_function);
}

CallFunc* CallFunc::reverse() const
{
    return clone();
}

// ---- CallFuncN ----

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    return createAutoreleased(new CallFuncN(), [&](CallFuncN* a) { return a->initWithFunction(func); });
}

CallFuncN* CallFuncN::create(Ref* selectorTarget, SEL_CallFuncN selector)
{
    return createAutoreleased(new CallFuncN(), [&](CallFuncN* a) {
        a->_callFuncN = selector;
        return a->initWithTarget(selectorTarget);
    });
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func)
{
    _functionN = func;
    return true;
}

void CallFuncN::execute()
{
    if (_callFuncN) {
        if (_selectorTarget) {
            std::invoke(_callFuncN, _selectorTarget, _target);
        }
    } else if (_functionN) {
        _functionN(_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    if (_selectorTarget) {
        return create(_selectorTarget, _callFuncN);
    }
    return create(_functionN);
}

CallFuncN* CallFuncN::reverse() const
{
    return clone();
}

} // namespace kiln
