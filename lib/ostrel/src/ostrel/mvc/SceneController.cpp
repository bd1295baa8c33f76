#include "ostrel/mvc/SceneController.h"

#include "ostrel/mvc/PopupShowerController.h"
#include "ostrel/mvc/RootController.h"

#include "kiln/2d/Scene.h"

namespace cvmvc {

namespace {
constexpr float sceneDimFactor = 0.66f;
}

SceneController::SceneController()
    : SceneController(nullptr, 4, std::string())
{
}

SceneController::SceneController(kiln::Scene* scene)
    : SceneController(scene, 4, std::string())
{
}

SceneController::SceneController(int32_t backMode, std::string sceneMarkName)
    : SceneController(nullptr, backMode, std::move(sceneMarkName))
{
}

SceneController::SceneController(kiln::Scene* scene, int32_t backMode, std::string sceneMarkName)
    : scene(scene)
    , backMode(backMode)
    , sceneMarkName(std::move(sceneMarkName))
{
    if (scene)
        scene->retain();
}

SceneController::~SceneController()
{
    if (scene)
        scene->release();
}

void SceneController::updateModel(float /*dt*/) { }

void SceneController::setScene(kiln::Scene* newScene)
{
    if (newScene)
        newScene->retain();
    if (scene)
        scene->release();
    scene = newScene;
    setView(scene);
}

void SceneController::load()
{
    if (!scene) {
        scene = kiln::Scene::create();
        scene->retain();
    }
    setView(scene);
    popupShower = new PopupShowerController(scene->getContentSize(), sceneDimFactor);
    addChildController(popupShower, POPUP_Z_ORDER);
    Controller::load();
}

void SceneController::unload()
{
    if (popupShower) {
        popupShower->setOnPopupsWillAppear(nullptr);
        popupShower->setOnAllPopupsClosed(nullptr);
    }
    setView(nullptr);
    if (scene) {
        scene->release();
        scene = nullptr;
    }
    // The queue itself is torn down with the children.
    popupShower = nullptr;
    Controller::unload();
}

void SceneController::viewWillAppear()
{
    if (popupShower) {
        popupShower->setOnPopupsWillAppear([this] { popupsWillAppear(); });
        popupShower->setOnAllPopupsClosed([this] { popupsWillDisappear(); });
    }
    Controller::viewWillAppear();
}

void SceneController::viewWillDisappear()
{
    if (popupShower) {
        popupShower->setOnPopupsWillAppear(nullptr);
        popupShower->setOnAllPopupsClosed(nullptr);
    }
    Controller::viewWillDisappear();
}

void SceneController::popupsWillAppear() { }

void SceneController::popupsWillDisappear() { }

void SceneController::showPopup(
    Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction)
{
    if (popupShower)
        popupShower->showPopup(controller, inAction, outAction);
}

void SceneController::showPopupOnTop(
    Controller* controller, kiln::FiniteTimeAction* inAction, kiln::FiniteTimeAction* outAction)
{
    if (popupShower)
        popupShower->showPopupOnTop(controller, inAction, outAction);
}

void SceneController::onBackPressed(bool& handled)
{
    popupsHandleBack(handled);
    if (handled)
        return;
    handled = true;
    switch (backMode) {
    case 0:
    case 2:
        popToSceneMarkOnBack();
        break;
    case 1:
    case 3:
        popSceneOnBack();
        break;
    case 4:
        if (RootController* root = getRootController())
            root->popSceneController();
        break;
    default:
        break;
    }
}

void SceneController::popupsHandleBack(bool& handled)
{
    Controller* front = popupShower ? popupShower->getFrontPopupController() : nullptr;
    if (!front)
        return;
    // A popup on its way in or out keeps the key from everything else.
    if (popupShower->isAnimating()) {
        handled = true;
        return;
    }
    front->onBackPressed(handled);
}

void SceneController::popSceneOnBack()
{
    std::function<void()> callback = popCallback;
    if (RootController* root = getRootController())
        root->popSceneControllerWithTransition(popTransition);
    if (callback)
        callback();
}

void SceneController::popToSceneMarkOnBack()
{
    std::function<void()> callback = popToMarkCallback;
    if (RootController* root = getRootController())
        root->popToSceneMark(sceneMarkName, popToMarkTransition);
    if (callback)
        callback();
}

void SceneController::closeAllPopups()
{
    if (popupShower)
        popupShower->closeAll();
}

Controller* SceneController::getTopPopupController() const
{
    return popupShower ? popupShower->getFrontPopupController() : nullptr;
}

bool SceneController::isShowingPopup() const
{
    return getTopPopupController() != nullptr;
}

} // namespace cvmvc
