#include "ostrel/mvc/PopupShowerController.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ExtensionActions.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"

#include <algorithm>

namespace cvmvc {

using kiln::extension::KLLayerTouchSwallow;

namespace {

// Opacity of the own dim layer of a popup shown on top, out of 255.
constexpr uint8_t onTopDimOpacity = 168;
constexpr float fadeSeconds = 0.3f;

void releaseRef(kiln::Ref* ref)
{
    if (ref)
        ref->release();
}

// Touch dispatch of the director's event dispatcher; the dispatcher counts the calls.
void setTouchDispatch(bool enabled)
{
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    if (!director || !director->getEventDispatcher())
        return;
    if (enabled)
        director->getEventDispatcher()->enableTouches();
    else
        director->getEventDispatcher()->disableTouches();
}

} // namespace

struct PopupShowerController::PopupEntry {
    Controller* controller = nullptr;
    kiln::FiniteTimeAction* inAction = nullptr;
    kiln::FiniteTimeAction* outAction = nullptr;
    KLLayerTouchSwallow* dimLayer = nullptr;
    bool onTop = false;
    bool closing = false;
    bool closeWhenFront = false;

    PopupEntry() = default;
    PopupEntry(const PopupEntry&) = delete;
    PopupEntry& operator=(const PopupEntry&) = delete;
    ~PopupEntry()
    {
        releaseRef(inAction);
        releaseRef(outAction);
        if (dimLayer) {
            dimLayer->removeFromParentAndCleanup(true);
            dimLayer->release();
        }
        delete controller;
    }
};

PopupShowerController::PopupShowerController(const kiln::Size& size, float dimFactor)
    : dimFactor(dimFactor)
    , size(size)
{
    dimFadeIn = kiln::FadeTo::create(fadeSeconds, 255);
    dimFadeIn->retain();
    dimFadeOut = kiln::FadeTo::create(fadeSeconds, 0);
    dimFadeOut->retain();
    defaultInAction = kiln::Sequence::create(kiln::Show::create(),
        kiln::extension::KLRecursiveFiniteTimeAction::create(
            kiln::FadeToCurrentOpacity::create(fadeSeconds), false));
    defaultInAction->retain();
    defaultOutAction
        = kiln::extension::KLRecursiveFiniteTimeAction::create(kiln::FadeTo::create(fadeSeconds, 0), false);
    defaultOutAction->retain();
}

PopupShowerController::~PopupShowerController()
{
    // The in and out actions call back into the queue: none may outlive it.
    if (popupLayer)
        popupLayer->stopActionByTag(ACTION_TAG);
    for (const auto& entry : entries) {
        if (kiln::Node* view = entry->controller->getView())
            view->stopActionByTag(ACTION_TAG);
    }
    entries.clear();
    if (dispatchDisabled) {
        dispatchDisabled = false;
        setTouchDispatch(true);
    }
    releaseRef(dimFadeIn);
    releaseRef(dimFadeOut);
    releaseRef(defaultInAction);
    releaseRef(defaultOutAction);
    releaseRef(popupLayer);
    releaseRef(dimLayer);
}

kiln::FiniteTimeAction* PopupShowerController::cloneAction(kiln::FiniteTimeAction* action) const
{
    return action ? static_cast<kiln::FiniteTimeAction*>(action->clone()) : nullptr;
}

void PopupShowerController::updateModel(float /*dt*/) { }

void PopupShowerController::load()
{
    Controller::load();
    if (!dimLayer) {
        dimLayer = KLLayerTouchSwallow::create();
        dimLayer->retain();
        dimLayer->setContentSize(size);
        dimLayer->setColor(kiln::Color3B(0, 0, 0));
        dimLayer->setOpacityFactor(dimFactor);
        dimLayer->setOpacity(0);
        dimLayer->setTouchPassThrough(!inputBlocked);
        if (popupLayer) {
            popupLayer->removeFromParentAndCleanup(true);
            popupLayer->release();
            popupLayer = nullptr;
        }
    }
    if (getView() != dimLayer)
        setView(dimLayer);
    if (!popupLayer) {
        popupLayer = kiln::Layer::create();
        popupLayer->retain();
        popupLayer->setContentSize(size);
        dimLayer->addChild(popupLayer);
    }
}

void PopupShowerController::unload()
{
    while (!entries.empty())
        closeFront();
    if (dimLayer)
        dimLayer->runAction(dimFadeOut->clone());
    unblockInput();
    pendingTransition = NO_TRANSITION;
    if (popupLayer) {
        popupLayer->setVisible(false);
        popupLayer->stopAllActions();
        popupLayer->removeAllChildren();
    }
    updateInputBlocking();
    Controller::unload();
}

void PopupShowerController::addChildController(Controller* child)
{
    showPopup(child, nullptr, nullptr);
}

void PopupShowerController::removeChildController(Controller* child)
{
    closePopup(child);
}

void PopupShowerController::showPopup(
    Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction)
{
    enqueue(controller, inAction, outAction, false);
}

void PopupShowerController::showPopupOnTop(
    Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction)
{
    enqueue(controller, inAction, outAction, true);
}

void PopupShowerController::enqueue(
    Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction, bool onTop)
{
    if (!controller || findEntry(controller) != entries.end())
        return;
    // A popup shown before the scene has attached its queue still needs the popup layer.
    loadIfNeeded();
    if (entries.empty()) {
        if (onPopupsWillAppear)
            onPopupsWillAppear();
        if (dimLayer)
            dimLayer->runAction(dimFadeIn->clone());
        blockInput();
    }
    hadPopups = true;
    auto entry = std::make_unique<PopupEntry>();
    entry->controller = controller;
    entry->inAction = inAction ? inAction : cloneAction(defaultInAction);
    entry->outAction = outAction ? outAction : cloneAction(defaultOutAction);
    if (entry->inAction)
        entry->inAction->retain();
    if (entry->outAction)
        entry->outAction->retain();
    if (entries.empty() || (entries.size() == 1 && pendingTransition == TRANSITION_OUT))
        onTop = false;
    entry->onTop = onTop;
    controller->setContainerNode(popupLayer);

    if (!onTop) {
        entries.push_back(std::move(entry));
    } else {
        entry->dimLayer = KLLayerTouchSwallow::create();
        entry->dimLayer->retain();
        entry->dimLayer->setContentSize(size);
        entry->dimLayer->setColor(kiln::Color3B(0, 0, 0));
        entry->dimLayer->setOpacityFactor(1.0f);
        entry->dimLayer->setOpacity(onTopDimOpacity);
        if (popupLayer)
            popupLayer->addChild(entry->dimLayer);
        if (pendingTransition == NO_TRANSITION && !entries.front()->closing) {
            entries.push_front(std::move(entry));
        } else {
            // The front is still coming in (or going): the new popup waits behind it,
            // and its dim layer stays off screen until it reaches the front.
            if (pendingTransition == TRANSITION_IN)
                entry->dimLayer->removeFromParentAndCleanup(true);
            entries.insert(entries.begin() + 1, std::move(entry));
        }
    }
    processQueue(NO_TRANSITION);
    if (!hasAppeared())
        applyPendingTransition();
}

void PopupShowerController::processQueue(int32_t transition)
{
    // Input blocking follows the state however this returns.
    struct BlockingGuard {
        PopupShowerController* self;
        ~BlockingGuard() { self->updateInputBlocking(); }
    } guard { this };

    // Only a finished animation ends the animating state: a popup queued while another
    // one comes in must not let input through.
    if (transition != NO_TRANSITION)
        animating = false;
    if (!entries.empty() && transition == TRANSITION_OUT)
        closeFront();
    if (entries.empty()) {
        unblockInput();
        if (dimLayer)
            dimLayer->runAction(dimFadeOut->clone());
        // Only the queue becoming empty is reported: processing an empty queue again (on
        // appearance, for instance) stays silent.
        if (hadPopups && onAllPopupsClosed) {
            hadPopups = false;
            // A copy: the callback may replace itself.
            auto callback = onAllPopupsClosed;
            callback();
        }
        hadPopups = false;
        return;
    }
    PopupEntry* front = entries.front().get();
    Controller* controller = front->controller;
    if (transition == NO_TRANSITION || transition == TRANSITION_OUT) {
        if (front->closeWhenFront) {
            pendingTransition = TRANSITION_OUT;
        } else if (!controller->isLoaded()) {
            if (!front->onTop && popupLayer)
                popupLayer->setVisible(false);
            // An on-top popup that waited behind an incoming one had its dim layer
            // taken off; it goes back under the popup now.
            if (front->onTop && front->dimLayer && !front->dimLayer->getParent() && popupLayer)
                popupLayer->addChild(front->dimLayer);
            controller->loadIfNeeded();
            controller->setParent(this);
            attachChildView(controller);
            if (hasAppeared() && !controller->hasAppeared())
                controller->viewWillAppear();
            pendingTransition = TRANSITION_IN;
        }
        if (onPopupShown)
            onPopupShown(controller);
    } else if (transition == TRANSITION_IN) {
        if (hasAppeared() && !controller->hasAppeared())
            controller->viewDidAppear();
        if (!front->onTop && entries.size() >= 2 && entries[1]->onTop
            && !entries[1]->controller->isLoaded()) {
            // On-top popups queued while this one came in now come in over it.
            size_t position = 1;
            while (position < entries.size() && entries[position]->onTop)
                ++position;
            auto moved = std::move(entries.front());
            entries.pop_front();
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position - 1), std::move(moved));
            processQueue(NO_TRANSITION);
        }
    }
}

void PopupShowerController::updateInputBlocking()
{
    const bool blocked = animating || pendingTransition != NO_TRANSITION;
    if (blocked == dispatchDisabled)
        return;
    dispatchDisabled = blocked;
    setTouchDispatch(!blocked);
}

void PopupShowerController::applyPendingTransition()
{
    const int32_t transition = pendingTransition;
    pendingTransition = NO_TRANSITION;
    processQueue(transition);
    if (!popupLayer)
        return;
    if (transition == TRANSITION_IN)
        popupLayer->setVisible(true);
    else if (transition == TRANSITION_OUT && entries.empty())
        popupLayer->setVisible(false);
}

void PopupShowerController::update(float dt)
{
    Controller::update(dt);
    if (entries.empty() || !hasAppeared())
        return;
    if (pendingTransition != NO_TRANSITION && entries.front()->controller->isLoaded()) {
        const int32_t transition = pendingTransition;
        pendingTransition = NO_TRANSITION;
        startTransition(transition);
        updateInputBlocking();
    }
    if (pendingTransition == NO_TRANSITION && !entries.empty())
        entries.front()->controller->update(dt);
}

void PopupShowerController::startTransition(int32_t transition)
{
    PopupEntry* front = entries.front().get();
    Controller* controller = front->controller;
    kiln::FiniteTimeAction* action = transition == TRANSITION_IN ? front->inAction : front->outAction;
    if (transition == TRANSITION_OUT && controller->hasAppeared())
        controller->viewWillDisappear();
    if (!action) {
        if (popupLayer)
            popupLayer->setVisible(transition == TRANSITION_IN);
        processQueue(transition);
        return;
    }
    auto* done
        = kiln::extension::KLCallFunctionCallback::create([this, transition] { processQueue(transition); });
    kiln::Action* sequence = kiln::Sequence::create(cloneAction(action), done, nullptr);
    sequence->setTag(ACTION_TAG);
    animating = true;
    kiln::Node* view = controller->getView();
    if (front->onTop && front->dimLayer && view) {
        if (transition == TRANSITION_IN) {
            front->dimLayer->setVisible(false);
            view->setVisible(false);
        }
        front->dimLayer->runAction(cloneAction(action));
        view->runAction(sequence);
    } else if (popupLayer) {
        popupLayer->runAction(sequence);
    }
}

void PopupShowerController::closeFront()
{
    std::unique_ptr<PopupEntry> entry = std::move(entries.front());
    entries.pop_front();
    Controller* controller = entry->controller;
    if (entry->onTop && entry->dimLayer)
        entry->dimLayer->removeFromParentAndCleanup(true);
    if (onPopupRemoved)
        onPopupRemoved(controller);
    detachChildView(controller);
    if (controller->hasAppeared())
        controller->viewDidDisappear();
    controller->unloadIfLoaded();
}

std::deque<std::unique_ptr<PopupShowerController::PopupEntry>>::iterator PopupShowerController::findEntry(
    Controller* controller)
{
    return std::find_if(entries.begin(), entries.end(),
        [controller](const std::unique_ptr<PopupEntry>& entry) { return entry->controller == controller; });
}

void PopupShowerController::closePopup(Controller* controller)
{
    auto it = findEntry(controller);
    if (it == entries.end() || (*it)->closing)
        return;
    (*it)->closing = true;
    if (it == entries.begin()) {
        closeCurrentPopup();
    } else if (controller->isLoaded()) {
        (*it)->closeWhenFront = true;
    } else {
        // Never shown: it leaves without any lifecycle call.
        entries.erase(it);
    }
}

void PopupShowerController::closeCurrentPopup()
{
    if (popupLayer)
        popupLayer->stopActionByTag(ACTION_TAG);
    if (!entries.empty()) {
        // An on-top popup animates its own view: stop that too, so that a popup closed
        // while coming in does not report its appearance after the close has begun.
        if (kiln::Node* view = entries.front()->controller->getView())
            view->stopActionByTag(ACTION_TAG);
        animating = false;
        pendingTransition = TRANSITION_OUT;
        if (!hasAppeared())
            applyPendingTransition();
    }
    updateInputBlocking();
}

void PopupShowerController::closeAll()
{
    while (!entries.empty()) {
        closeCurrentPopup();
        applyPendingTransition();
    }
    unblockInput();
    pendingTransition = NO_TRANSITION;
    if (popupLayer) {
        popupLayer->setVisible(false);
        popupLayer->stopAllActions();
        popupLayer->removeAllChildren();
    }
    if (dimLayer) {
        dimLayer->stopAllActions();
        dimLayer->setOpacity(0);
    }
    entries.clear();
    updateInputBlocking();
}

Controller* PopupShowerController::getFrontPopupController() const
{
    return entries.empty() ? nullptr : entries.front()->controller;
}

bool PopupShowerController::isAnimating() const
{
    if (popupLayer && popupLayer->getNumberOfRunningActions() > 0)
        return true;
    if (dimLayer && dimLayer->getNumberOfRunningActions() > 0)
        return true;
    if (!entries.empty() && entries.front()->onTop && entries.front()->dimLayer
        && entries.front()->dimLayer->getNumberOfRunningActions() > 0)
        return true;
    return false;
}

KLLayerTouchSwallow* PopupShowerController::getEntryDimLayer(Controller* controller) const
{
    for (const auto& entry : entries) {
        if (entry->controller == controller)
            return entry->dimLayer;
    }
    return nullptr;
}

bool PopupShowerController::blockInput()
{
    if (inputBlocked)
        return false;
    if (dimLayer)
        dimLayer->setTouchPassThrough(false);
    inputBlocked = true;
    return true;
}

void PopupShowerController::unblockInput()
{
    if (dimLayer)
        dimLayer->setTouchPassThrough(true);
    inputBlocked = false;
}

void PopupShowerController::viewDidAppear()
{
    Controller::viewDidAppear();
    applyPendingTransition();
    if (Controller* front = getFrontPopupController(); front && !front->hasAppeared())
        front->viewDidAppear();
    updateInputBlocking();
}

void PopupShowerController::viewDidDisappear()
{
    applyPendingTransition();
    if (Controller* front = getFrontPopupController(); front && front->hasAppeared())
        front->viewDidDisappear();
    Controller::viewDidDisappear();
    if (dispatchDisabled) {
        setTouchDispatch(true);
        dispatchDisabled = false;
    }
}

} // namespace cvmvc
