#include "ostrel/mvc/RootController.h"

#include "ostrel/mvc/SceneController.h"

#include "kiln/2d/CallbackTransition.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/TransitionCrossFade.h"
#include "kiln/2d/TransitionFade.h"
#include "kiln/2d/TransitionSlideInL.h"
#include "kiln/2d/TransitionSlideInR.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/KLTransitionFadeOver.h"
#include "kiln/extensions/KLTransitionWithMask.h"

#include <algorithm>
#include <memory>

namespace cvmvc {

RootController::RootController() = default;

RootController::~RootController()
{
    unloadIfLoaded();
    // Whatever was never loaded or applied still belongs to the root.
    for (SceneController* controller : sceneStack)
        delete controller;
    sceneStack.clear();
    for (auto& op : sceneOperations)
        delete op.controller;
    for (auto& op : deferredOperations)
        delete op.controller;
    sceneOperations.clear();
    deferredOperations.clear();
    deleteFinishedControllers();
    setTouchesBlocked(false);
}

// ---- queries ----

SceneController* RootController::getCurrentSceneController() const
{
    return sceneStack.empty() ? nullptr : sceneStack.front();
}

kiln::Scene* RootController::getCurrentScene() const
{
    SceneController* current = getCurrentSceneController();
    return current ? current->getScene() : nullptr;
}

kiln::Node* RootController::getView() const
{
    SceneController* current = getCurrentSceneController();
    return current ? current->getView() : nullptr;
}

void RootController::setView(kiln::Node* node)
{
    if (SceneController* current = getCurrentSceneController())
        current->setView(node);
}

RootController* RootController::getRootController() const
{
    return const_cast<RootController*>(this);
}

void RootController::updateModel(float /*dt*/) { }

void RootController::onSceneShown(SceneController* /*sceneController*/) { }

TransitionConfig RootController::getDefaultTransition(int /*purpose*/) const
{
    return defaultTransition;
}

void RootController::setDefaultTransition(int32_t type, float duration, TransitionConfig::Factory factory)
{
    defaultTransition = TransitionConfig(type, duration, std::move(factory));
}

// ---- child controllers ----

void RootController::addChildController(Controller* child, int z)
{
    if (!child)
        return;
    child->setZOrder(z);
    addChildController(child);
}

void RootController::addChildController(Controller* child)
{
    if (!child)
        return;
    // The scene stack belongs to the main thread; from other threads the container is
    // set when the view is attached.
    if (isMainThread())
        child->setContainerNode(getView());
    Controller::addChildController(child);
}

void RootController::attachChildView(Controller* child)
{
    // The scene current when the child was queued may be gone by now: the child's view
    // always goes into the scene on screen.
    child->setContainerNode(getView());
    Controller::attachChildView(child);
}

void RootController::moveChildViewsInto(kiln::Node* scene)
{
    if (!scene)
        return;
    for (Controller* child : getChildControllers()) {
        kiln::Node* view = child->getView();
        if (!view)
            continue;
        const float z = view->getLocalZOrder();
        const int tag = view->getTag();
        child->viewWillBeAdded();
        view->retain();
        view->removeFromParentAndCleanup(false);
        scene->addChild(view, z, tag);
        view->release();
        child->setContainerNode(scene);
        child->viewWasAdded();
    }
}

// ---- queueing (any thread) ----

void RootController::pushSceneController(SceneController* controller)
{
    pushSceneControllerWithTransition(controller, getDefaultTransition(2));
}

void RootController::pushSceneControllerWithTransition(
    SceneController* controller, const TransitionConfig& transition)
{
    if (!controller)
        return;
    queueSceneOperation({ SceneOperation::PUSH, controller, transition }, true);
}

void RootController::pushSceneControllerWithMark(
    const std::string& name, SceneController* controller, const TransitionConfig& transition)
{
    if (!isMainThread()) {
        // The mark and the push go together, so the mark records the depth the push
        // starts from.
        auto held = std::make_shared<std::unique_ptr<SceneController>>(controller);
        runOnMainThread([this, name, held, transition] {
            pushSceneControllerWithMark(name, held->release(), transition);
        });
        return;
    }
    addSceneMark(name);
    pushSceneControllerWithTransition(controller, transition);
}

void RootController::popSceneController()
{
    popSceneControllerWithTransition(getDefaultTransition(1));
}

void RootController::popSceneControllerWithTransition(const TransitionConfig& transition)
{
    queueSceneOperation({ SceneOperation::POP, nullptr, transition }, true);
}

void RootController::replaceAllSceneControllers(
    SceneController* controller, const TransitionConfig& transition)
{
    if (!isMainThread()) {
        // The stack's size and the input flag belong to the main thread. Until the
        // request runs there, the root owns the controller (and deletes it when the
        // request never runs).
        auto held = std::make_shared<std::unique_ptr<SceneController>>(controller);
        runOnMainThread(
            [this, held, transition] { replaceAllSceneControllers(held->release(), transition); });
        return;
    }
    if (!sceneStack.empty()) {
        blockInputDuringTransitions = false;
        // The count is taken once: a pop applied at once shrinks the stack, and counting
        // against the shrinking size would leave scenes behind.
        const size_t pops = sceneStack.size() - 1;
        for (size_t i = 0; i < pops; ++i)
            popSceneController();
        blockInputDuringTransitions = true;
    }
    if (controller)
        queueSceneOperation({ SceneOperation::REPLACE, controller, transition }, true);
}

void RootController::runOnMainThread(std::function<void()> callback)
{
    if (!callback)
        return;
    std::lock_guard lock(callbacksMutex);
    mainThreadCallbacks.push_back(std::move(callback));
}

void RootController::queueSceneOperation(SceneOperation op, bool deferIfTransitioning)
{
    bool wasEmpty = false;
    bool deferredEmpty = false;
    {
        std::lock_guard lock(sceneQueueMutex);
        wasEmpty = sceneOperations.empty();
        if (deferIfTransitioning && (incoming.load() || outgoing.load())) {
            deferredOperations.push_back(std::move(op));
            return;
        }
        if (op.controller)
            op.controller->setRootRecursive(this);
        sceneOperations.push_back(std::move(op));
        deferredEmpty = deferredOperations.empty();
    }
    // Scene changes belong to the main thread: a request from another thread, or one made
    // while changes are being applied, waits for the next update.
    if (wasEmpty && deferredEmpty && !applying && isMainThread())
        applySceneChanges(0.0f);
}

// ---- applying (main thread) ----

void RootController::setTouchesBlocked(bool blocked)
{
    // One disable at most is held by the root, so every enable matches a disable of
    // its own and the dispatcher's count stays balanced.
    if (blocked == touchesDisabled)
        return;
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    touchesDisabled = blocked;
    if (!dispatcher)
        return;
    if (blocked)
        dispatcher->disableTouches();
    else
        dispatcher->enableTouches();
}

void RootController::applySceneChanges(float dt)
{
    if (applying)
        return;
    applying = true;
    Controller::update(dt);

    SceneController* current0 = nullptr;
    std::list<SceneOperation> batch;
    {
        std::lock_guard lock(sceneQueueMutex);
        current0 = getCurrentSceneController();
        batch.swap(sceneOperations);
    }
    const bool appliedBatch = !batch.empty();
    if (appliedBatch && blockInputDuringTransitions)
        setTouchesBlocked(true);

    while (!batch.empty()) {
        SceneOperation op = std::move(batch.front());
        batch.pop_front();
        finishTransition();
        const TransitionConfig transition = batch.empty() ? op.transition : TransitionConfig::immediate();
        if (op.kind == SceneOperation::POP) {
            if (sceneStack.empty())
                continue;
            SceneController* top = sceneStack.front();
            if (top == current0)
                top->viewWillDisappear();
            sceneStack.pop_front();
            SceneController* next = getCurrentSceneController();
            if (next)
                next->viewWillAppear();
            deleteOutgoing = true;
            dropStaleMarks();
            incoming = next;
            outgoing = top;
            showPoppedScene(next ? next->getScene() : nullptr, transition);
        } else if (op.kind == SceneOperation::PUSH || op.kind == SceneOperation::REPLACE) {
            SceneController* controller = op.controller;
            if (!controller)
                continue;
            controller->loadIfNeeded();
            SceneController* top = getCurrentSceneController();
            if (top && top == current0)
                top->viewWillDisappear();
            const bool replace = op.kind == SceneOperation::REPLACE;
            if (replace && top)
                sceneStack.pop_front();
            sceneStack.push_front(controller);
            controller->viewWillAppear();
            deleteOutgoing = replace;
            incoming = controller;
            outgoing = top;
            if (replace)
                showReplacedScene(controller->getScene(), transition);
            else
                showPushedScene(controller->getScene(), transition);
        } else {
            delete op.controller;
        }
    }

    if (SceneController* current = getCurrentSceneController())
        current->update(dt);

    // An immediate batch was finished while it was applied; input comes back with it.
    if (transitionDone || (appliedBatch && !isTransitioning())) {
        setTouchesBlocked(false);
        finishTransition();
    }
    applying = false;

    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(callbacksMutex);
        callbacks.swap(mainThreadCallbacks);
    }
    for (auto& callback : callbacks)
        callback();
}

void RootController::update(float dt)
{
    applySceneChanges(dt);
    deleteFinishedControllers();
}

void RootController::deleteFinishedControllers()
{
    std::vector<SceneController*> doomed;
    doomed.swap(controllersToDelete);
    for (SceneController* controller : doomed)
        delete controller;
}

void RootController::finishTransition()
{
    if (SceneController* in = incoming.load()) {
        moveChildViewsInto(in->getScene());
        incoming = nullptr;
        in->viewDidAppear();
        onSceneShown(in);
        // Requests that waited for the transition are applied by the next update, in
        // their own batch.
        std::lock_guard lock(sceneQueueMutex);
        for (auto& op : deferredOperations) {
            if (op.controller)
                op.controller->setRootRecursive(this);
        }
        sceneOperations.splice(sceneOperations.end(), deferredOperations);
    }
    if (SceneController* out = outgoing.load()) {
        const bool doDelete = deleteOutgoing;
        outgoing = nullptr;
        deleteOutgoing = false;
        out->viewDidDisappear();
        if (doDelete) {
            out->unloadIfLoaded();
            controllersToDelete.push_back(out);
        }
    }
    transitionDone = false;
}

void RootController::onTransitionCallback()
{
    transitionDone = true;
    if (SceneController* in = incoming.load())
        moveChildViewsInto(in->getScene());
}

// ---- director scene changes ----

void RootController::showPushedScene(kiln::Scene* scene, const TransitionConfig& transition)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* target = transition.isImmediate() ? nullptr : createTransition(transition, scene);
    if (!target) {
        moveChildViewsInto(scene);
        if (scene && scene != director->getRunningScene()) {
            if (director->getSceneStackSize() == 0)
                director->runWithScene(scene);
            else
                director->pushScene(scene);
        }
        finishTransition();
        return;
    }
    moveChildViewsInto(target);
    director->pushScene(target);
}

void RootController::showPoppedScene(kiln::Scene* scene, const TransitionConfig& transition)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* target
        = (transition.isImmediate() || !scene) ? nullptr : createTransition(transition, scene);
    if (!target) {
        moveChildViewsInto(scene);
        // Popping the last scene ends the director.
        director->popScene();
        finishTransition();
        return;
    }
    moveChildViewsInto(target);
    director->popScene(target);
}

void RootController::showReplacedScene(kiln::Scene* scene, const TransitionConfig& transition)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* transitionScene = transition.isImmediate() ? nullptr : createTransition(transition, scene);
    kiln::Scene* target = transitionScene ? transitionScene : scene;
    const bool running = director->getRunningScene() || director->getSceneStackSize() > 0;
    if (transitionScene || running)
        moveChildViewsInto(target);
    if (target && target != director->getRunningScene()) {
        if (running)
            director->replaceScene(target);
        else
            director->runWithScene(target);
    }
    if (!transitionScene)
        finishTransition();
}

// ---- scene marks ----

void RootController::dropStaleMarks()
{
    const size_t depth = sceneStack.size();
    std::erase_if(sceneMarks, [depth](const SceneMark& mark) { return mark.depth > depth; });
}

void RootController::addSceneMark(const std::string& name)
{
    if (!isMainThread()) {
        runOnMainThread([this, name] { addSceneMark(name); });
        return;
    }
    dropStaleMarks();
    const auto depth = static_cast<uint32_t>(sceneStack.size());
    auto it = std::find_if(
        sceneMarks.begin(), sceneMarks.end(), [&name](const SceneMark& mark) { return mark.name == name; });
    if (it != sceneMarks.end()) {
        it->depth = depth;
        return;
    }
    sceneMarks.push_back({ depth, name });
}

bool RootController::hasSceneMark(const std::string& name) const
{
    return std::any_of(
        sceneMarks.begin(), sceneMarks.end(), [&name](const SceneMark& mark) { return mark.name == name; });
}

void RootController::popToSceneMark(const std::string& name)
{
    popToSceneMark(name, getDefaultTransition(3));
}

void RootController::popToSceneMark(const std::string& name, const TransitionConfig& transition)
{
    if (!isMainThread()) {
        runOnMainThread([this, name, transition] { popToSceneMark(name, transition); });
        return;
    }
    if (popToMarkBusy)
        return;
    popToMarkBusy = true;
    dropStaleMarks();
    auto it = std::find_if(
        sceneMarks.begin(), sceneMarks.end(), [&name](const SceneMark& mark) { return mark.name == name; });
    const size_t n = it == sceneMarks.end() ? 0 : sceneStack.size() - it->depth;
    if (n == 0) {
        popToMarkBusy = false;
        return;
    }
    if (n > 1) {
        kiln::Director* director = kiln::Director::getInstance();
        incoming = nullptr;
        outgoing = nullptr;
        SceneController* top = sceneStack.front();
        sceneStack.pop_front();
        director->popScene();
        for (size_t i = 0; i + 1 < n && !sceneStack.empty(); ++i) {
            SceneController* middle = sceneStack.front();
            sceneStack.pop_front();
            director->popScene();
            middle->unloadIfLoaded();
            delete middle;
        }
        director->pushScene(top->getScene());
        sceneStack.push_front(top);
        dropStaleMarks();
    }
    popSceneControllerWithTransition(transition);
    popToMarkBusy = false;
}

// ---- load and unload ----

void RootController::load()
{
    Controller::load();
    if (!hasAppeared()) {
        viewWillAppear();
        viewDidAppear();
    }
    if (sceneStack.empty()) {
        auto* first = new SceneController();
        first->setRootRecursive(this);
        sceneStack.push_front(first);
        first->loadIfNeeded();
        first->viewWillAppear();
        showPushedScene(first->getScene(), TransitionConfig::immediate());
        first->viewDidAppear();
    }
}

void RootController::unload()
{
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    bool first = true;
    while (!sceneStack.empty()) {
        if (director)
            director->popScene();
        SceneController* controller = sceneStack.front();
        if (first && controller->hasAppeared())
            controller->viewDidDisappear();
        first = false;
        controller->unloadIfLoaded();
        delete controller;
        sceneStack.pop_front();
    }
    {
        std::lock_guard lock(sceneQueueMutex);
        for (auto& op : sceneOperations)
            delete op.controller;
        for (auto& op : deferredOperations)
            delete op.controller;
        sceneOperations.clear();
        deferredOperations.clear();
    }
    incoming = nullptr;
    outgoing = nullptr;
    if (hasAppeared()) {
        viewWillDisappear();
        viewDidDisappear();
    }
    setTouchesBlocked(false);
    Controller::unload();
}

} // namespace cvmvc

namespace cvmvc {

kiln::Scene* RootController::createTransition(const TransitionConfig& config, kiln::Scene* scene)
{
    if (config.isImmediate() || !scene)
        return nullptr;
    std::weak_ptr<int> token = lifeToken;
    auto done = [this, token] {
        if (!token.expired())
            onTransitionCallback();
    };
    const float duration = config.duration;
    switch (config.type) {
    case FADE:
        return kiln::CallbackTransition<kiln::TransitionFade>::create(duration, scene, done);
    case SLIDE_IN_R:
        return kiln::CallbackTransition<kiln::TransitionSlideInR>::create(duration, scene, done);
    case SLIDE_IN_L:
        return kiln::CallbackTransition<kiln::TransitionSlideInL>::create(duration, scene, done);
    case FADE_OVER:
        return kiln::CallbackTransition<kiln::extension::KLTransitionFadeOver>::create(duration, scene, done);
    case CROSS_FADE:
        return kiln::CallbackTransition<kiln::TransitionCrossFade>::create(duration, scene, done);
    case MASK: {
        auto* mask
            = kiln::CallbackTransition<kiln::extension::KLTransitionWithMask>::create(duration, scene, done);
        if (mask)
            mask->setMaskFile(maskName);
        return mask;
    }
    case FACTORY:
        if (!config.factory) {
            kiln::log("RootController: transition type 6 without a factory, the scene changes at once");
            return nullptr;
        }
        return config.factory(duration, scene, done);
    default:
        // Unknown codes fall back to a fade that takes no time.
        return kiln::CallbackTransition<kiln::TransitionFade>::create(0.0f, scene, done);
    }
}

} // namespace cvmvc
