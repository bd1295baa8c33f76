#pragma once

#include "kiln/base/Ref.h"

#include <string>

namespace kiln {

class Node;

// A small named object attached to a node and updated with it every frame (the node
// schedules its update when the first component is added). Main thread only.
class Component : public Ref {
public:
    static Component* create();

    ~Component() override;

    virtual bool init() { return true; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual void setOwner(Node* owner) { _owner = owner; }
    virtual void update(float) { }
    virtual bool serialize(void*) { return true; }
    virtual void onEnter() { }
    virtual void onExit() { }
    virtual void onAdd() { }
    virtual void onRemove() { }

    bool isEnabled() const { return _enabled; }
    const std::string& getName() const { return _name; }
    Node* getOwner() const { return _owner; }

protected:
    Component();

    Node* _owner = nullptr; // not retained
    std::string _name;
    bool _enabled = true;
};

} // namespace kiln
