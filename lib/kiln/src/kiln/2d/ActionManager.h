#pragma once

#include "kiln/base/Ref.h"
#include "kiln/base/TargetTable.h"

#include <vector>

namespace kiln {

class Action;
class Node;

// Keeps every running action, grouped by the node it runs on, and steps them once per
// frame (scheduled by the director at the system priority, so actions advance before any
// other update). Nodes are stepped in the order they first got an action, and a node's
// actions in the order they were added. The manager retains each node while it has actions
// and drops a node that only it still holds after that node's next update.
// Actions may remove themselves or others from inside `step`: a removed action lives until
// its step returns. Main thread only.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Removing through the manager does not call the action's `stop`.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        std::vector<Action*> actions; // each retained
        Node* target = nullptr; // retained
        int actionIndex = 0;
        Action* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
    };

    void removeActionAtIndex(size_t index, Element* element);
    void deleteElement(Element* element);

    TargetTable<Element> _targets;
    Element* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
};

} // namespace kiln
