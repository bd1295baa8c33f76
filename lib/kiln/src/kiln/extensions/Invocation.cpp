#include "kiln/extensions/Invocation.h"

namespace kiln::extension {

Invocation* Invocation::create(Ref* target, Handler action, int controlEvent, const std::string& name)
{
    auto* invocation = new Invocation(target, action, controlEvent, name);
    invocation->autorelease();
    return invocation;
}

Invocation::Invocation(Ref* target, Handler action, int controlEvent, const std::string& name)
    : _action(action)
    , _target(target)
    , _controlEvent(controlEvent)
    , _name(name)
{
}

void Invocation::invoke(Ref* sender)
{
    if (_target && _action) {
        (_target->*_action)(sender, _controlEvent, _name);
    }
}

} // namespace kiln::extension
