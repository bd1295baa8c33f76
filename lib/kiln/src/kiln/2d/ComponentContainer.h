#pragma once

#include <string>
#include <unordered_map>

namespace kiln {

class Component;
class Node;

// The components of one node by name; each is retained while it is in the container.
// Owned by its node. Main thread only.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    Component* get(const std::string& name) const;
    // False (nothing changes) when a component of that name is present.
    bool add(Component* component);
    bool remove(const std::string& name);
    bool remove(Component* component);
    // Removes every component and unschedules the owner's update; an empty container does nothing.
    void removeAll();
    void visit(float delta);
    void onEnter();
    void onExit();
    bool isEmpty() const { return _componentMap.empty(); }

private:
    std::unordered_map<std::string, Component*> _componentMap;
    Node* _owner;
};

} // namespace kiln
