#pragma once

// Resolves the callback names of a layout (menu items, controls, timeline callbacks) to
// handlers of the owning code. Handlers carry the selector name so that one handler can
// serve every name of a layout. Main thread only.

#include "kiln/base/Ref.h"

#include <functional>
#include <string>

namespace kiln {
class Node;
}

namespace kiln::kilnbuilder {

using SEL_MenuHandler = void (Ref::*)(Ref* sender, const std::string& selectorName);
using SEL_ControlHandler = void (Ref::*)(Ref* sender, int controlEvent, const std::string& selectorName);
using SEL_CallFuncN = std::function<void(Node*)>;

class KLBSelectorResolver {
public:
    virtual ~KLBSelectorResolver() { }
    virtual SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref* target, const char* selectorName) = 0;
    virtual SEL_CallFuncN onResolveKLBKLCallFuncSelector(Ref* /*target*/, const char* /*selectorName*/)
    {
        return nullptr;
    }
    virtual SEL_ControlHandler onResolveKLBKLControlSelector(Ref* target, const char* selectorName) = 0;
};

} // namespace kiln::kilnbuilder
