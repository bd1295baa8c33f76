#pragma once

#include "ostrel/mvc/Controller.h"
#include "ostrel/mvc/TransitionConfig.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {
class Node;
class Scene;
} // namespace kiln

namespace cvmvc {

class SceneController;

// Root of the controller tree: owns the stack of scene controllers (front = the scene on
// screen), turns push, pop and replace requests into the director's scene changes with
// transitions, keeps named scene marks, carries its own child controllers' views into
// whichever scene is current, blocks touch input while a transition runs, and runs
// callbacks queued for the main thread.
//
// Threads: requests (push, pop, replace, marks, pop to a mark, runOnMainThread) may come
// from any thread; a request made on the main thread while the root is idle is applied
// at once. From another thread, push and pop wait in the queue for the next update, and
// the requests that read the stack or the marks (replaceAllSceneControllers,
// addSceneMark, pushSceneControllerWithMark, popToSceneMark) are posted whole to the
// main thread and run at the end of the next update. Everything else (queries
// included) is main-thread only. Each frame the application calls `update` once (a
// callback on the engine's scheduler).
class RootController : public Controller {
public:
    struct SceneOperation {
        enum Kind : int32_t {
            POP = 0,
            PUSH = 1,
            REPLACE = 2,
        };
        int32_t kind = POP;
        SceneController* controller = nullptr;
        TransitionConfig transition;
    };

    RootController();
    ~RootController() override;

    void setView(kiln::Node* node) override;
    void updateModel(float dt) override;
    void load() override;
    void unload() override;
    void update(float dt) override;
    void addChildController(Controller* child, int zOrder) override;
    void addChildController(Controller* child) override;
    void attachChildView(Controller* child) override;
    kiln::Node* getView() const override;
    RootController* getRootController() const override;

    virtual void onSceneShown(SceneController* sceneController);
    virtual void applySceneChanges(float dt);
    // The transition for a purpose (1 pop, 2 push, 3 pop to a mark): the default one.
    virtual TransitionConfig getDefaultTransition(int purpose) const;
    virtual void popToSceneMark(const std::string& name, const TransitionConfig& transition);
    virtual void popToSceneMark(const std::string& name);

    SceneController* getCurrentSceneController() const;
    kiln::Scene* getCurrentScene() const;
    void pushSceneController(SceneController* controller);
    void pushSceneControllerWithTransition(SceneController* controller, const TransitionConfig& transition);
    void pushSceneControllerWithMark(
        const std::string& name, SceneController* controller, const TransitionConfig& transition);
    void popSceneController();
    void popSceneControllerWithTransition(const TransitionConfig& transition);
    void replaceAllSceneControllers(SceneController* controller, const TransitionConfig& transition);
    void addSceneMark(const std::string& name);
    bool hasSceneMark(const std::string& name) const;
    // Queues a function for the end of the next update; callable from any thread.
    void runOnMainThread(std::function<void()> callback);

    void setDefaultTransition(int32_t type, float duration, TransitionConfig::Factory factory);
    TransitionConfig getDefaultTransition() const { return defaultTransition; }
    void setMaskName(const std::string& name) { maskName = name; }
    const std::string& getMaskName() const { return maskName; }
    size_t getSceneStackSize() const { return sceneStack.size(); }
    bool isTransitioning() const { return incoming || outgoing; }
    // True while this root holds one disable of the director's touch dispatch.
    bool isBlockingTouches() const { return touchesDisabled; }

protected:
    // The transition scene for `config` bringing in `scene`, or null when the scene is
    // to be shown at once (an immediate config, or a factory config without a factory).
    kiln::Scene* createTransition(const TransitionConfig& config, kiln::Scene* scene);

private:
    struct SceneMark {
        uint32_t depth = 0;
        std::string name;
    };

    void queueSceneOperation(SceneOperation op, bool deferIfTransitioning);
    void showPushedScene(kiln::Scene* scene, const TransitionConfig& transition);
    void showPoppedScene(kiln::Scene* scene, const TransitionConfig& transition);
    void showReplacedScene(kiln::Scene* scene, const TransitionConfig& transition);
    void moveChildViewsInto(kiln::Node* scene);
    void onTransitionCallback();
    void finishTransition();
    void dropStaleMarks();
    void setTouchesBlocked(bool blocked);
    void deleteFinishedControllers();

    std::string maskName;
    std::list<SceneOperation> sceneOperations;
    std::list<SceneOperation> deferredOperations;
    std::vector<SceneController*> controllersToDelete;
    std::list<SceneController*> sceneStack;
    bool transitionDone = false;
    bool blockInputDuringTransitions = true;
    // Written on the main thread, read by queueing threads.
    std::atomic<SceneController*> incoming { nullptr };
    std::atomic<SceneController*> outgoing { nullptr };
    bool deleteOutgoing = false;
    TransitionConfig defaultTransition { FADE, 0.2f };
    std::vector<SceneMark> sceneMarks;
    bool popToMarkBusy = false;
    std::vector<std::function<void()>> mainThreadCallbacks;
    std::mutex callbacksMutex;
    mutable std::mutex sceneQueueMutex;
    // Guards against applying scene changes from inside the apply step itself.
    bool applying = false;
    bool touchesDisabled = false;
    // Transition scenes may outlive the root (the director holds them): their completion
    // callbacks check this token first.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};

} // namespace cvmvc
