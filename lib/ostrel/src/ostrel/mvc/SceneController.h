#pragma once

#include "ostrel/mvc/Controller.h"
#include "ostrel/mvc/TransitionConfig.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kiln {
class FiniteTimeAction;
class Scene;
} // namespace kiln

namespace cvmvc {

class PopupShowerController;

// The controller of one engine scene: creates the scene lazily, owns the scene's popup
// queue as a child above everything else in it, and decides what the back key does when
// no popup takes it. Lives on the root controller's scene stack. Main thread only.
class SceneController : public Controller {
public:
    // The z-order of the popup queue in the scene.
    static constexpr int POPUP_Z_ORDER = 9999999;

    SceneController();
    explicit SceneController(kiln::Scene* scene);
    SceneController(kiln::Scene* scene, int32_t backMode, std::string sceneMarkName);
    SceneController(int32_t backMode, std::string sceneMarkName);
    ~SceneController() override;

    void updateModel(float dt) override;
    void load() override;
    void unload() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void onBackPressed(bool& handled) override;

    virtual void popupsWillAppear();
    virtual void popupsWillDisappear();
    virtual void showPopup(Controller* controller, kiln::FiniteTimeAction* inAction = nullptr,
        kiln::FiniteTimeAction* outAction = nullptr);
    virtual void showPopupOnTop(Controller* controller, kiln::FiniteTimeAction* inAction = nullptr,
        kiln::FiniteTimeAction* outAction = nullptr);
    virtual void popupsHandleBack(bool& handled);
    virtual void popSceneOnBack();
    virtual void popToSceneMarkOnBack();

    kiln::Scene* getScene() const { return scene; }
    void setScene(kiln::Scene* newScene);
    void setSceneMarkName(const std::string& name) { sceneMarkName = name; }
    const std::string& getSceneMarkName() const { return sceneMarkName; }
    void setPopCallback(std::function<void()> callback) { popCallback = std::move(callback); }
    void setPopToMarkCallback(std::function<void()> callback) { popToMarkCallback = std::move(callback); }
    void setBackMode(int32_t mode) { backMode = mode; }
    int32_t getBackMode() const { return backMode; }
    TransitionConfig getTransitionConfig() const { return popTransition; }
    void setPopTransition(const TransitionConfig& transition) { popTransition = transition; }
    void setPopToMarkTransition(const TransitionConfig& transition) { popToMarkTransition = transition; }
    void closeAllPopups();

    PopupShowerController* getPopupShower() const { return popupShower; }
    // The controller of the popup in front, or null.
    Controller* getTopPopupController() const;
    // True while a popup is at the front of the queue.
    bool isShowingPopup() const;

private:
    kiln::Scene* scene = nullptr;
    PopupShowerController* popupShower = nullptr;
    int32_t backMode = 4;
    std::function<void()> popToMarkCallback;
    std::function<void()> popCallback;
    TransitionConfig popTransition { SLIDE_IN_L, 0.3f };
    TransitionConfig popToMarkTransition { FADE_OVER, 0.2f };
    std::string sceneMarkName;
};

} // namespace cvmvc
