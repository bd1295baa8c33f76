#pragma once

#include "ostrel/mvc/Updatable.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kiln {
class Node;
}

namespace cvmvc {

class RootController;

// Base of every screen, popup and sub-view controller: an optional view node, owned
// child controllers and owned updatables. Children and updatables are never changed
// in place: adding or removing one only queues the change (callable from any
// thread), and the change is applied by the next `update`, which runs once per frame
// on the main thread from the parent's update. Loading, view work and the view
// notifications happen on the main thread only. The parent and root pointers are
// atomic because queueing sets them from other threads. Not re-entrant: `update`
// must not be called from inside itself.
class Controller {
public:
    Controller();
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void attachChildView(Controller* child);
    virtual void detachChildView(Controller* child);
    virtual void addUpdatable(Updatable* updatable);
    virtual void setView(kiln::Node* node);
    virtual void updateModel(float dt);
    virtual void load();
    virtual void unload();
    virtual void update(float dt);
    virtual void removeFromParent();
    virtual void removeUpdatable(Updatable* updatable, bool deleteIt);
    virtual void removeUpdatable(Updatable* updatable);
    virtual void addChildController(Controller* child, int zOrder);
    virtual void addChildController(Controller* child);
    virtual void removeChildController(Controller* child);
    virtual kiln::Node* getView() const;
    virtual RootController* getRootController() const;
    virtual void hideView();
    virtual void showView();
    virtual void viewWillAppear();
    virtual void viewWillBeAdded();
    virtual void viewWasAdded();
    virtual void viewDidAppear();
    virtual void viewWillDisappear();
    virtual void viewDidDisappear();
    virtual void onBackPressed(bool& handled);

    void setZOrder(int z);
    int getZOrder() const { return zOrder; }
    void setHideViewOption(bool option) { hideViewOption = option; }
    void setContainerNode(kiln::Node* node) { containerNode = node; }
    kiln::Node* getContainerNode() const { return containerNode; }
    // The node that receives the children's views instead of the view; retained.
    void setChildContainer(kiln::Node* node);
    void loadIfNeeded();
    void unloadIfLoaded();
    // Stores the parent and hands its root (or null) to this controller and its descendants.
    void setParent(Controller* controller);
    Controller* getParent() const { return parent.load(); }
    bool isLoaded() const { return loaded; }
    bool hasAppeared() const { return appeared; }
    // A copy of the current child list (taken under the lock).
    std::vector<Controller*> getChildControllers() const;

    // True on the engine's main thread (or when no director exists yet).
    static bool isMainThread();

    // Gives this controller and all its descendants `newRoot` (the root does this for
    // the scene controllers it queues).
    void setRootRecursive(RootController* newRoot);

protected:
    kiln::Node* getOwnView() const { return view; }

private:
    void applyChildChanges(float dt);
    void applyUpdatableChanges(float dt);
    void teardown();
    void tearDownList(std::vector<Controller*>& list, bool forced);

    std::vector<Updatable*> updatables;
    std::vector<Updatable*> pendingUpdatableAdds;
    std::vector<Updatable*> pendingUpdatableRemovals;
    std::vector<Updatable*> pendingUpdatableDeletes;
    std::vector<Controller*> children;
    std::vector<Controller*> pendingChildAttachments;
    std::vector<Controller*> pendingChildRemovals;
    // Non-children handed to removeChildController off the main thread: deleted by the
    // next update, since deleting a controller with a view belongs to the main thread.
    std::vector<Controller*> pendingDeletes;
    mutable std::mutex childrenMutex;
    std::atomic<Controller*> parent { nullptr };
    std::atomic<RootController*> root { nullptr };
    std::mutex updatablesMutex;
    int zOrder = 0;
    bool hideViewOption = false;
    bool loaded = false;
    bool appeared = false;
    kiln::Node* view = nullptr;
    kiln::Node* containerNode = nullptr;
    kiln::Node* childContainer = nullptr;
};

} // namespace cvmvc
