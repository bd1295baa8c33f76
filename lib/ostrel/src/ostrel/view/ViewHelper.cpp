#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

namespace ostrel {

using kiln::kilnbuilder::KLBAnimationManager;
using kiln::kilnbuilder::KLBReader;
using kiln::kilnbuilder::NodeLoaderLibrary;

ViewHelper::Impl::Impl()
{
    reader = new KLBReader(NodeLoaderLibrary::getInstance());
}

ViewHelper::Impl::~Impl()
{
    clear();
}

bool ViewHelper::Impl::onAssignKLBMemberVariable(kiln::Ref*, const char* memberName, kiln::Node* node)
{
    if (memberName == nullptr || node == nullptr)
        return false;
    if (!assignAllMembers && memberNames.count(memberName) == 0)
        return false;
    // The first node read under a name wins.
    auto [it, inserted] = members.emplace(memberName, node);
    if (inserted)
        node->retain();
    return true;
}

kiln::kilnbuilder::SEL_MenuHandler ViewHelper::Impl::onResolveKLBKLMenuItemSelector(kiln::Ref*, const char*)
{
    return static_cast<kiln::kilnbuilder::SEL_MenuHandler>(&Impl::onMenuItem);
}

kiln::kilnbuilder::SEL_ControlHandler ViewHelper::Impl::onResolveKLBKLControlSelector(kiln::Ref*, const char*)
{
    return static_cast<kiln::kilnbuilder::SEL_ControlHandler>(&Impl::onControl);
}

kiln::kilnbuilder::SEL_CallFuncN ViewHelper::Impl::onResolveKLBKLCallFuncSelector(
    kiln::Ref*, const char* selectorName)
{
    // The timeline action keeps the target (this object) alive while it can fire.
    std::string name = selectorName ? selectorName : "";
    return [this, name](kiln::Node* sender) { dispatchCallFunc(sender, name); };
}

void ViewHelper::Impl::onMenuItem(kiln::Ref* sender, const std::string& name)
{
    dispatchSelector(sender, 1, name);
}

void ViewHelper::Impl::onControl(kiln::Ref* sender, int controlEvent, const std::string& name)
{
    dispatchSelector(sender, controlEvent, name);
}

void ViewHelper::Impl::dispatchSelector(kiln::Ref* sender, int32_t eventCode, const std::string& name)
{
    // Copies: a handler may replace its own table entry while it runs.
    if (auto simple = simpleSelectors.find(name); simple != simpleSelectors.end() && simple->second) {
        SimpleSelector callback = simple->second;
        callback();
        return;
    }
    if (auto full = selectors.find(name); full != selectors.end() && full->second) {
        Selector callback = full->second;
        callback(sender, eventCode, name);
        return;
    }
    if (defaultHandler) {
        DefaultHandler callback = defaultHandler;
        callback(name);
    }
}

void ViewHelper::Impl::dispatchCallFunc(kiln::Node* sender, const std::string& name)
{
    if (auto found = callFuncSelectors.find(name); found != callFuncSelectors.end() && found->second) {
        CallFuncSelector callback = found->second;
        callback(sender, name);
        return;
    }
    if (defaultHandler) {
        DefaultHandler callback = defaultHandler;
        callback(name);
    }
}

void ViewHelper::Impl::clear()
{
    if (reader != nullptr) {
        KLBReader* old = reader;
        reader = nullptr;
        old->release();
    }
    auto bound = std::move(members);
    members.clear();
    for (auto& [name, node] : bound)
        node->release();
    memberNames.clear();
    selectors.clear();
    simpleSelectors.clear();
    callFuncSelectors.clear();
    defaultHandler = nullptr;
}

ViewHelper::ViewHelper()
{
    impl = new Impl();
}

ViewHelper::~ViewHelper()
{
    impl->clear();
    impl->release();
}

kiln::Node* ViewHelper::loadLayout(kiln::Node* owner, const std::string& path)
{
    return loadLayout(owner, path, kiln::Director::getInstance()->getVisibleSize());
}

kiln::Node* ViewHelper::loadLayout(kiln::Node* owner, const std::string& path, const kiln::Size& size)
{
    if (impl->reader == nullptr)
        return nullptr;
    kiln::Node* root = impl->reader->readNodeGraphFromFile(path.c_str(), impl, size);
    // The reader keeps this helper's Impl as its owner until the next read; the cycle is
    // broken when the helper is destroyed (clear releases the reader).
    if (root == nullptr)
        return nullptr;
    if (owner != nullptr) {
        owner->setIgnoreAnchorPointForPosition(true);
        owner->addChild(root);
        owner->setContentSize(root->getContentSize());
        owner->setAnchorPoint(root->getAnchorPoint());
    }
    return root;
}

kiln::Node* ViewHelper::getNodeByName(const std::string& name) const
{
    auto found = impl->members.find(name);
    return found == impl->members.end() ? nullptr : found->second;
}

void ViewHelper::setAssignAllMembers(bool value)
{
    impl->assignAllMembers = value;
}

void ViewHelper::addMemberName(const std::string& name)
{
    impl->memberNames.insert(name);
}

void ViewHelper::addSelector(const std::string& name, Selector callback)
{
    impl->selectors[name] = std::move(callback);
}

void ViewHelper::setSelectors(SelectorMap&& table)
{
    impl->selectors.swap(table);
}

void ViewHelper::setSelectors(const SelectorMap& table)
{
    if (&table != &impl->selectors)
        impl->selectors = table;
}

void ViewHelper::addSimpleSelector(const std::string& name, SimpleSelector callback)
{
    impl->simpleSelectors[name] = std::move(callback);
}

void ViewHelper::setSimpleSelectors(SimpleSelectorMap&& table)
{
    impl->simpleSelectors.swap(table);
}

void ViewHelper::setSimpleSelectors(const SimpleSelectorMap& table)
{
    if (&table != &impl->simpleSelectors)
        impl->simpleSelectors = table;
}

void ViewHelper::addCallFuncSelector(const std::string& name, CallFuncSelector callback)
{
    impl->callFuncSelectors[name] = std::move(callback);
}

void ViewHelper::setCallFuncSelectors(CallFuncSelectorMap&& table)
{
    impl->callFuncSelectors.swap(table);
}

void ViewHelper::setCallFuncSelectors(const CallFuncSelectorMap& table)
{
    if (&table != &impl->callFuncSelectors)
        impl->callFuncSelectors = table;
}

void ViewHelper::setDefaultHandler(DefaultHandler handler)
{
    impl->defaultHandler = std::move(handler);
}

KLBAnimationManager* ViewHelper::getAnimationManager() const
{
    return impl->reader ? impl->reader->getAnimationManager() : nullptr;
}

void ViewHelper::setAnimationManager(KLBAnimationManager* manager)
{
    KLBReader* reader = impl->reader;
    if (reader == nullptr)
        return;
    reader->setAnimationManager(manager);
    auto managers = reader->getAnimationManagers();
    if (!managers) {
        managers = std::make_shared<KLBReader::AnimationManagerMap>();
        reader->setAnimationManagers(managers);
    }
    if (manager != nullptr)
        (*managers)[manager->getRootNode()] = manager;
}

KLBAnimationManager* ViewHelper::getAnimationManagerWithSequence(const std::string& name) const
{
    if (impl->reader == nullptr)
        return nullptr;
    auto managers = impl->reader->getAnimationManagers();
    if (!managers)
        return nullptr;
    for (auto& [node, manager] : *managers) {
        if (manager && manager->getSequenceId(name.c_str()) != -1)
            return manager.get();
    }
    return nullptr;
}

} // namespace ostrel
