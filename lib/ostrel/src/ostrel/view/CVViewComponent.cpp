#include "ostrel/view/CVViewComponent.h"

namespace ostrel {

void CVViewComponent::setAnimationManager(kiln::kilnbuilder::KLBAnimationManager* manager)
{
    viewHelper.setAnimationManager(manager);
}

const std::string& CVViewComponent::componentName() const
{
    static const std::string empty;
    return empty;
}

bool CVViewComponent::onAssignKLBMemberVariable(kiln::Ref* target, const char* memberName, kiln::Node* node)
{
    return viewHelper.getImpl()->onAssignKLBMemberVariable(target, memberName, node);
}

kiln::kilnbuilder::SEL_MenuHandler CVViewComponent::onResolveKLBKLMenuItemSelector(kiln::Ref*, const char*)
{
    return static_cast<kiln::kilnbuilder::SEL_MenuHandler>(&CVViewComponent::onMenuItem);
}

kiln::kilnbuilder::SEL_ControlHandler CVViewComponent::onResolveKLBKLControlSelector(kiln::Ref*, const char*)
{
    return static_cast<kiln::kilnbuilder::SEL_ControlHandler>(&CVViewComponent::onControl);
}

kiln::kilnbuilder::SEL_CallFuncN CVViewComponent::onResolveKLBKLCallFuncSelector(
    kiln::Ref* target, const char* selectorName)
{
    return viewHelper.getImpl()->onResolveKLBKLCallFuncSelector(target, selectorName);
}

void CVViewComponent::onMenuItem(kiln::Ref* sender, const std::string& name)
{
    viewHelper.getImpl()->dispatchSelector(sender, 1, name);
}

void CVViewComponent::onControl(kiln::Ref* sender, int controlEvent, const std::string& name)
{
    viewHelper.getImpl()->dispatchSelector(sender, controlEvent, name);
}

} // namespace ostrel
