#include "ostrel/mvc/Controller.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace cvmvc {

Controller::Controller() = default;

Controller::~Controller()
{
    // A controller is normally unloaded (and so emptied) before it is deleted; whatever
    // it still owns here (a controller deleted without being loaded, or one removed
    // as a non-child) goes with it so that nothing leaks. No notifications are sent.
    std::vector<Controller*> owned;
    {
        std::lock_guard lock(childrenMutex);
        owned = std::move(children);
        owned.insert(owned.end(), pendingChildRemovals.begin(), pendingChildRemovals.end());
        owned.insert(owned.end(), pendingDeletes.begin(), pendingDeletes.end());
        children.clear();
        pendingChildRemovals.clear();
        pendingDeletes.clear();
        pendingChildAttachments.clear();
    }
    for (Controller* child : owned) {
        child->parent = nullptr;
        delete child;
    }
    std::vector<Updatable*> ownedUpdatables;
    {
        std::lock_guard lock(updatablesMutex);
        ownedUpdatables = std::move(updatables);
        for (Updatable* u : pendingUpdatableAdds) {
            if (std::find(ownedUpdatables.begin(), ownedUpdatables.end(), u) == ownedUpdatables.end())
                ownedUpdatables.push_back(u);
        }
        for (Updatable* u : pendingUpdatableDeletes) {
            if (std::find(ownedUpdatables.begin(), ownedUpdatables.end(), u) == ownedUpdatables.end())
                ownedUpdatables.push_back(u);
        }
    }
    for (Updatable* u : ownedUpdatables)
        delete u;
    if (view)
        view->release();
    if (childContainer)
        childContainer->release();
}

bool Controller::isMainThread()
{
    // Before the director starts its animation it knows no main thread yet.
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    if (!director || director->getKilnThreadId() == std::thread::id())
        return true;
    return director->getKilnThreadId() == std::this_thread::get_id();
}

// ---- queueing (any thread) ----

void Controller::addUpdatable(Updatable* updatable)
{
    if (!updatable)
        return;
    std::lock_guard lock(updatablesMutex);
    pendingUpdatableAdds.push_back(updatable);
    updatable->setOwner(this);
}

void Controller::removeUpdatable(Updatable* updatable, bool deleteIt)
{
    if (!updatable)
        return;
    std::lock_guard lock(updatablesMutex);
    pendingUpdatableRemovals.push_back(updatable);
    if (deleteIt
        && std::find(pendingUpdatableDeletes.begin(), pendingUpdatableDeletes.end(), updatable)
            == pendingUpdatableDeletes.end())
        pendingUpdatableDeletes.push_back(updatable);
}

void Controller::removeUpdatable(Updatable* updatable)
{
    removeUpdatable(updatable, false);
}

void Controller::addChildController(Controller* child, int z)
{
    if (!child)
        return;
    child->setZOrder(z);
    addChildController(child);
}

void Controller::addChildController(Controller* child)
{
    if (!child)
        return;
    std::lock_guard lock(childrenMutex);
    child->setParent(this);
    children.push_back(child);
    pendingChildAttachments.push_back(child);
}

void Controller::removeChildController(Controller* child)
{
    if (!child)
        return;
    bool deleteNow = false;
    {
        std::lock_guard lock(childrenMutex);
        // A second removal in the same frame is ignored: the child is already queued for
        // deletion, and deleting it here as a non-child would free it twice.
        if (std::find(pendingChildRemovals.begin(), pendingChildRemovals.end(), child)
                != pendingChildRemovals.end()
            || std::find(pendingDeletes.begin(), pendingDeletes.end(), child) != pendingDeletes.end())
            return;
        auto it = std::find(children.begin(), children.end(), child);
        const bool wasChild = it != children.end();
        if (wasChild) {
            children.erase(it);
            pendingChildRemovals.push_back(child);
        }
        std::erase(pendingChildAttachments, child);
        if (!wasChild) {
            // Deleting a controller may release its view, which is main-thread work:
            // other threads leave the deletion to the next update.
            if (isMainThread())
                deleteNow = true;
            else
                pendingDeletes.push_back(child);
        }
    }
    if (deleteNow)
        delete child;
}

void Controller::removeFromParent()
{
    if (Controller* p = parent.load())
        p->removeChildController(this);
}

// ---- tree ----

void Controller::setParent(Controller* controller)
{
    parent = controller;
    setRootRecursive(controller ? controller->getRootController() : nullptr);
}

void Controller::setRootRecursive(RootController* newRoot)
{
    root = newRoot;
    std::vector<Controller*> kids;
    {
        std::lock_guard lock(childrenMutex);
        kids = children;
        kids.insert(kids.end(), pendingChildRemovals.begin(), pendingChildRemovals.end());
    }
    for (Controller* child : kids)
        child->setRootRecursive(newRoot);
}

RootController* Controller::getRootController() const
{
    return root.load();
}

std::vector<Controller*> Controller::getChildControllers() const
{
    std::lock_guard lock(childrenMutex);
    return children;
}

void Controller::setZOrder(int z)
{
    zOrder = z;
    if (view && view->getParent())
        view->getParent()->reorderChild(view, static_cast<float>(z));
}

void Controller::setChildContainer(kiln::Node* node)
{
    if (node == childContainer)
        return;
    if (node)
        node->retain();
    if (childContainer)
        childContainer->release();
    childContainer = node;
}

// ---- loading ----

void Controller::load() { }

void Controller::unload() { }

void Controller::updateModel(float /*dt*/) { }

void Controller::loadIfNeeded()
{
    if (!loaded)
        load();
    loaded = true;
}

void Controller::unloadIfLoaded()
{
    if (!loaded)
        return;
    unload();
    loaded = false;
    teardown();
}

void Controller::teardown()
{
    std::vector<Updatable*> owned;
    {
        std::lock_guard lock(updatablesMutex);
        owned = std::move(updatables);
        updatables.clear();
    }
    for (Updatable* u : owned)
        delete u;

    std::vector<Controller*> removals;
    std::vector<Controller*> current;
    {
        std::lock_guard lock(childrenMutex);
        removals = std::move(pendingChildRemovals);
        current = std::move(children);
        pendingChildRemovals.clear();
        children.clear();
        pendingChildAttachments.clear();
    }
    tearDownList(removals, true);
    tearDownList(current, false);

    if (view) {
        view->release();
        view = nullptr;
    }
    setChildContainer(nullptr);
}

void Controller::tearDownList(std::vector<Controller*>& list, bool forced)
{
    for (Controller* child : list) {
        child->setParent(nullptr);
        const bool notify = (forced || appeared) && child->appeared;
        if (notify)
            child->viewWillDisappear();
        detachChildView(child);
        if (notify)
            child->viewDidDisappear();
        child->unloadIfLoaded();
        delete child;
    }
    list.clear();
}

// ---- per-frame update (main thread) ----

void Controller::update(float dt)
{
    updateModel(dt);
    applyChildChanges(dt);
    applyUpdatableChanges(dt);
}

void Controller::applyChildChanges(float dt)
{
    std::vector<Controller*> toTick;
    std::vector<Controller*> attachments;
    std::vector<Controller*> removals;
    std::vector<Controller*> deletes;
    {
        std::lock_guard lock(childrenMutex);
        toTick = children;
        attachments.swap(pendingChildAttachments);
        removals.swap(pendingChildRemovals);
        deletes.swap(pendingDeletes);
    }
    for (Controller* child : deletes)
        delete child;
    for (Controller* child : removals) {
        child->setParent(nullptr);
        const bool notify = appeared && child->appeared;
        if (notify)
            child->viewWillDisappear();
        detachChildView(child);
        if (notify)
            child->viewDidDisappear();
        child->unloadIfLoaded();
        delete child;
    }
    for (Controller* child : attachments) {
        child->loadIfNeeded();
        const bool notify = appeared && !child->appeared;
        if (notify)
            child->viewWillAppear();
        attachChildView(child);
        if (notify)
            child->viewDidAppear();
    }
    for (Controller* child : toTick)
        child->update(dt);
}

void Controller::applyUpdatableChanges(float dt)
{
    std::vector<Updatable*> adds;
    std::vector<Updatable*> removals;
    std::vector<Updatable*> deletes;
    {
        std::lock_guard lock(updatablesMutex);
        adds.swap(pendingUpdatableAdds);
        removals.swap(pendingUpdatableRemovals);
        deletes.swap(pendingUpdatableDeletes);
    }
    for (Updatable* u : removals) {
        std::erase(updatables, u);
        std::erase(adds, u);
    }
    for (Updatable* u : deletes)
        delete u;
    updatables.insert(updatables.end(), adds.begin(), adds.end());
    for (Updatable* u : updatables)
        u->update(dt);
}

// ---- views ----

void Controller::attachChildView(Controller* child)
{
    kiln::Node* childView = child->getView();
    if (!childView)
        return;
    kiln::Node* target = child->containerNode;
    if (!target)
        target = childContainer;
    if (!target)
        target = view;
    if (!target)
        return;
    child->viewWillBeAdded();
    target->addChild(childView, static_cast<float>(child->zOrder));
    child->viewWasAdded();
}

void Controller::detachChildView(Controller* child)
{
    if (kiln::Node* childView = child->getView())
        childView->removeFromParentAndCleanup(true);
}

void Controller::setView(kiln::Node* node)
{
    if (node == view)
        return;
    Controller* p = parent.load();
    const bool reattach = loaded && p;
    if (reattach)
        p->detachChildView(this);
    if (node)
        node->retain();
    if (view)
        view->release();
    view = node;
    if (reattach)
        p->attachChildView(this);
}

kiln::Node* Controller::getView() const
{
    return view;
}

void Controller::hideView()
{
    if (!hideViewOption || !view)
        return;
    view->setVisible(false);
    view->unscheduleUpdate();
}

void Controller::showView()
{
    if (!hideViewOption || !view)
        return;
    view->setVisible(true);
    view->unscheduleUpdate();
    view->scheduleUpdate();
}

// ---- notifications ----

void Controller::viewWillAppear()
{
    for (Controller* child : getChildControllers()) {
        if (child->loaded && !child->appeared)
            child->viewWillAppear();
    }
}

void Controller::viewWillBeAdded() { }

void Controller::viewWasAdded() { }

void Controller::viewDidAppear()
{
    appeared = true;
    for (Controller* child : getChildControllers()) {
        if (child->loaded && !child->appeared)
            child->viewDidAppear();
    }
}

void Controller::viewWillDisappear()
{
    for (Controller* child : getChildControllers()) {
        if (child->loaded && child->appeared)
            child->viewWillDisappear();
    }
}

void Controller::viewDidDisappear()
{
    appeared = false;
    for (Controller* child : getChildControllers()) {
        if (child->loaded && child->appeared)
            child->viewDidDisappear();
    }
}

void Controller::onBackPressed(bool& handled)
{
    handled = true;
    removeFromParent();
}

} // namespace cvmvc
