#include "kiln/2d/ComponentContainer.h"

#include "kiln/2d/Component.h"
#include "kiln/2d/Node.h"

#include <vector>

namespace kiln {

ComponentContainer::ComponentContainer(Node* owner)
    : _owner(owner)
{
}

ComponentContainer::~ComponentContainer()
{
    for (auto& entry : _componentMap) {
        entry.second->release();
    }
}

Component* ComponentContainer::get(const std::string& name) const
{
    auto it = _componentMap.find(name);
    return it == _componentMap.end() ? nullptr : it->second;
}

bool ComponentContainer::add(Component* component)
{
    if (!component || _componentMap.count(component->getName()) != 0) {
        return false;
    }
    _componentMap.emplace(component->getName(), component);
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    auto it = _componentMap.find(name);
    if (it == _componentMap.end()) {
        return false;
    }
    Component* component = it->second;
    _componentMap.erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component)
{
    return component && remove(component->getName());
}

void ComponentContainer::removeAll()
{
    if (_componentMap.empty()) {
        return;
    }
    std::unordered_map<std::string, Component*> components;
    components.swap(_componentMap);
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (_componentMap.empty()) {
        return;
    }
    // Components may remove themselves or their node: keep both alive for the step.
    _owner->retain();
    std::vector<Component*> components;
    components.reserve(_componentMap.size());
    for (auto& entry : _componentMap) {
        entry.second->retain();
        components.push_back(entry.second);
    }
    for (Component* component : components) {
        component->update(delta);
        component->release();
    }
    _owner->release();
}

void ComponentContainer::onEnter()
{
    for (auto& entry : _componentMap) {
        entry.second->onEnter();
    }
}

void ComponentContainer::onExit()
{
    for (auto& entry : _componentMap) {
        entry.second->onExit();
    }
}

} // namespace kiln
