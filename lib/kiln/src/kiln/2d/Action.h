#pragma once

#include "kiln/base/Ref.h"

#include <cstdint>
#include <string>

namespace kiln {

class Node;

// Base of everything that changes a node over time. The action manager starts an action
// on a node (`startWithTarget`), calls `step` once per frame while it is not paused, and
// calls `stop` and drops it once `isDone`. Main thread only.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    Action();
    ~Action() override;

    // "<Action | Tag = %d" (no closing bracket).
    virtual std::string getDescription() const;
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called once per frame with the delta time in seconds.
    virtual void step(float dt);
    // Applies the action at a progress between 0 and 1.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    uint32_t getFlags() const { return _flags; }
    void setFlags(uint32_t flags) { _flags = flags; }

protected:
    // Neither is retained: the action manager keeps the node alive while it has actions.
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    uint32_t _flags = 0;
};

} // namespace kiln
