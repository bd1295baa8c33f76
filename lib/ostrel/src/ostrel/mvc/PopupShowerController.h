#pragma once

#include "ostrel/mvc/Controller.h"

#include "kiln/math/Size.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace kiln {
class FadeTo;
class FiniteTimeAction;
class Layer;
namespace extension {
class KLLayerTouchSwallow;
}
} // namespace kiln

namespace cvmvc {

// Shows popup controllers one at a time over a black touch-swallowing dim layer. A popup
// shown while another is up waits until that one closes, unless it is shown on top: it
// then comes over the current one with a dim layer of its own, and the one beneath is
// shown again when it closes. Each popup runs an in and an out action; all touch input
// is blocked while one runs. The queue owns its entries and their controllers; the front
// controller is loaded, notified and updated by the queue. Main thread only, no lock.
class PopupShowerController : public Controller {
public:
    enum Transition : int32_t {
        NO_TRANSITION = 0,
        TRANSITION_IN = 1,
        TRANSITION_OUT = 2,
    };
    // Tag of the popups' in and out actions.
    static constexpr int ACTION_TAG = 231234123;

    PopupShowerController(const kiln::Size& size, float dimFactor);
    ~PopupShowerController() override;

    void updateModel(float dt) override;
    void load() override;
    void unload() override;
    void update(float dt) override;
    // Adding a child queues it as a popup; removing one closes it.
    void addChildController(Controller* child) override;
    using Controller::addChildController;
    void removeChildController(Controller* child) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    virtual bool blockInput();
    virtual void unblockInput();

    // Null actions select the defaults (a fade in of the whole popup, a fade out).
    void showPopup(
        Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction);
    void showPopupOnTop(
        Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction);
    void closePopup(Controller* controller);
    void closeAll();
    void closeCurrentPopup();

    Controller* getFrontPopupController() const;
    bool isAnimating() const;
    size_t getPopupCount() const { return entries.size(); }
    bool isInputBlocked() const { return inputBlocked; }
    bool isDispatchDisabled() const { return dispatchDisabled; }
    int32_t getPendingTransition() const { return pendingTransition; }
    kiln::Layer* getPopupLayer() const { return popupLayer; }
    kiln::extension::KLLayerTouchSwallow* getDimLayer() const { return dimLayer; }
    // The own dim layer of the entry of `controller` when it is shown on top, else null.
    kiln::extension::KLLayerTouchSwallow* getEntryDimLayer(Controller* controller) const;

    void setOnPopupsWillAppear(std::function<void()> callback) { onPopupsWillAppear = std::move(callback); }
    void setOnAllPopupsClosed(std::function<void()> callback) { onAllPopupsClosed = std::move(callback); }
    void setOnPopupShown(std::function<void(Controller*)> callback) { onPopupShown = std::move(callback); }
    void setOnPopupRemoved(std::function<void(Controller*)> callback)
    {
        onPopupRemoved = std::move(callback);
    }

private:
    struct PopupEntry;

    void enqueue(Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction,
        bool onTop);
    void processQueue(int32_t transition);
    void applyPendingTransition();
    void closeFront();
    void updateInputBlocking();
    void startTransition(int32_t transition);
    std::deque<std::unique_ptr<PopupEntry>>::iterator findEntry(Controller* controller);
    kiln::FiniteTimeAction* cloneAction(kiln::FiniteTimeAction* action) const;

    kiln::Layer* popupLayer = nullptr;
    kiln::extension::KLLayerTouchSwallow* dimLayer = nullptr;
    float dimFactor = 0.0f;
    std::function<void()> onPopupsWillAppear;
    std::function<void()> onAllPopupsClosed;
    kiln::FadeTo* dimFadeIn = nullptr;
    kiln::FadeTo* dimFadeOut = nullptr;
    kiln::FiniteTimeAction* defaultInAction = nullptr;
    kiln::FiniteTimeAction* defaultOutAction = nullptr;
    bool inputBlocked = false;
    bool dispatchDisabled = false;
    bool animating = false;
    // Popups were queued since the queue was last empty.
    bool hadPopups = false;
    kiln::Size size;
    std::deque<std::unique_ptr<PopupEntry>> entries;
    int32_t pendingTransition = NO_TRANSITION;
    std::function<void(Controller*)> onPopupShown;
    std::function<void(Controller*)> onPopupRemoved;
};

} // namespace cvmvc
