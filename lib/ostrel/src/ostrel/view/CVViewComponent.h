#pragma once

// A view component with its own ViewHelper: the member names and selectors of the
// component's own sub-layout (the layout whose root is the component) bind in that
// helper, not in the view that placed the component. Main thread only.

#include "ostrel/view/CVSimpleViewComponent.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"

#include <string>

namespace ostrel {

class CVViewComponent : public CVSimpleViewComponent, public kiln::kilnbuilder::KLBSelectorResolver {
public:
    // Hands the manager to the component's helper.
    void setAnimationManager(kiln::kilnbuilder::KLBAnimationManager* manager) override;
    // A name for the component; empty here.
    virtual const std::string& componentName() const;

    bool onAssignKLBMemberVariable(kiln::Ref* target, const char* memberName, kiln::Node* node) override;
    kiln::kilnbuilder::SEL_MenuHandler onResolveKLBKLMenuItemSelector(
        kiln::Ref* target, const char* selectorName) override;
    kiln::kilnbuilder::SEL_CallFuncN onResolveKLBKLCallFuncSelector(
        kiln::Ref* target, const char* selectorName) override;
    kiln::kilnbuilder::SEL_ControlHandler onResolveKLBKLControlSelector(
        kiln::Ref* target, const char* selectorName) override;

    ViewHelper& getViewHelper() { return viewHelper; }

protected:
    CVViewComponent() = default;
    ~CVViewComponent() override = default;

    // The handlers every menu item and control of the sub-layout is bound to; they
    // dispatch by name through the helper.
    void onMenuItem(kiln::Ref* sender, const std::string& name);
    void onControl(kiln::Ref* sender, int controlEvent, const std::string& name);

    ViewHelper viewHelper;
};

} // namespace ostrel
