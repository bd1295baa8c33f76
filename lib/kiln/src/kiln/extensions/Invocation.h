#pragma once

#include "kiln/base/Ref.h"

#include <string>

namespace kiln::extension {

class Control;

// One target-action pair of a control, fired for one control event. The target is not
// retained: its owner removes the pair (or clears the target) before it goes away.
class Invocation : public Ref {
public:
    // Member of any Ref subclass taking (sender, event bit, the name the pair was bound with).
    using Handler = void (Ref::*)(Ref*, int, const std::string&);

    static Invocation* create(Ref* target, Handler action, int controlEvent, const std::string& name);

    virtual Handler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual int getControlEvent() const { return _controlEvent; }
    virtual std::string getName() const { return _name; }

    void setTarget(Ref* target) { _target = target; }
    // Calls the action on the target; nothing when either is missing.
    void invoke(Ref* sender);

private:
    Invocation(Ref* target, Handler action, int controlEvent, const std::string& name);

    Handler _action = nullptr;
    Ref* _target = nullptr;
    int _controlEvent = 0;
    std::string _name;
};

} // namespace kiln::extension
