#include "kiln/2d/ActionManager.h"

#include "kiln/2d/Action.h"
#include "kiln/2d/Node.h"

#include <algorithm>

namespace kiln {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        return;
    }
    Element* element = _targets.find(target);
    if (!element) {
        element = new Element();
        element->paused = paused;
        element->target = target;
        element->actions.reserve(4);
        target->retain();
        _targets.insert(target, element);
    }
    element->actions.push_back(action);
    action->retain();
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    std::vector<Node*> targets;
    for (Element* element : _targets.records()) {
        targets.push_back(element->target);
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) {
        return;
    }
    Element* element = _targets.find(target);
    if (!element) {
        return;
    }
    std::vector<Action*> actions;
    actions.swap(element->actions);
    if (element->currentAction && !element->currentActionSalvaged
        && std::find(actions.begin(), actions.end(), element->currentAction) != actions.end()) {
        // Still inside its own step: keep it alive until that returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    if (element == _currentTarget) {
        _currentTargetSalvaged = true;
    } else {
        deleteElement(element);
    }
    for (Action* action : actions) {
        action->release();
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    Element* element = _targets.find(action->getOriginalTarget());
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeActionAtIndex(static_cast<size_t>(it - element->actions.begin()), element);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (!target) {
        return;
    }
    Element* element = _targets.find(target);
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
            return;
        }
    }
}

void ActionManager::removeActionAtIndex(size_t index, Element* element)
{
    Action* action = element->actions[index];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        action->retain();
        element->currentActionSalvaged = true;
    }
    element->actions.erase(element->actions.begin() + static_cast<ptrdiff_t>(index));
    if (element->actionIndex >= static_cast<int>(index)) {
        --element->actionIndex;
    }
    const bool empty = element->actions.empty();
    if (empty) {
        if (element == _currentTarget) {
            _currentTargetSalvaged = true;
        } else {
            deleteElement(element);
        }
    }
    action->release();
}

void ActionManager::deleteElement(Element* element)
{
    // Forget the element first: releasing the node may destroy it, and its destructor asks
    // this manager to stop its actions again.
    _targets.erase(element->target);
    std::vector<Action*> actions;
    actions.swap(element->actions);
    Node* target = element->target;
    delete element;
    for (Action* action : actions) {
        action->release();
    }
    target->release();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Element* element = _targets.find(target);
    if (!element) {
        return nullptr;
    }
    for (Action* action : element->actions) {
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = _targets.find(target);
    return element ? element->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = _targets.find(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = _targets.find(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Element* element = _targets.find(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    _targets.beginWalk();
    for (size_t slot = 0; slot < _targets.slotCount(); ++slot) {
        Element* element = _targets.slotAt(slot);
        if (!element) {
            continue;
        }
        _currentTarget = element;
        _currentTargetSalvaged = false;

        if (!element->paused) {
            for (element->actionIndex = 0; element->actionIndex < static_cast<int>(element->actions.size());
                 ++element->actionIndex) {
                Action* action = element->actions[static_cast<size_t>(element->actionIndex)];
                element->currentAction = action;
                if (!action) {
                    continue;
                }
                element->currentActionSalvaged = false;
                action->step(dt);
                if (element->currentActionSalvaged) {
                    // Removed during its own step: the last reference goes now.
                    element->currentAction = nullptr;
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    element->currentAction = nullptr;
                    removeAction(action);
                }
                element->currentAction = nullptr;
            }
        }

        _currentTarget = nullptr;
        // Drop the element once it is empty, or when nobody but this manager holds the node.
        if ((_currentTargetSalvaged && element->actions.empty())
            || element->target->getReferenceCount() == 1) {
            deleteElement(element);
        }
    }
    _currentTarget = nullptr;
    _targets.endWalk();
}

} // namespace kiln
