#include "kiln/2d/TransitionScene.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"

namespace kiln {

namespace {
const char* const kSetNewSceneKey = "TransitionScene::setNewScene";
}

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    return createAutoreleased(
        new TransitionScene(), [&](TransitionScene* t) { return t->initWithDuration(duration, scene); });
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene()
{
    releaseTouchLock();
    if (_inScene)
        _inScene->release();
    if (_outScene)
        _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!Scene::init())
        return false;
    _duration = duration;
    if (scene && scene != _inScene) {
        scene->retain();
        if (_inScene)
            _inScene->release();
        _inScene = scene;
    }
    Scene* out = _director->getRunningScene();
    if (!out)
        out = Scene::create();
    if (out) {
        out->retain();
        if (_outScene)
            _outScene->release();
        _outScene = out;
    }
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder()
{
    _isInSceneOnTop = true;
}

void TransitionScene::takeTouchLock()
{
    if (_holdsTouchLock)
        return;
    _holdsTouchLock = true;
    _eventDispatcher->disableTouches();
    _resetListener = _eventDispatcher->addCustomEventListener(
        Director::EVENT_RESET, [this](EventCustom*) { releaseTouchLock(); });
    if (_resetListener)
        _resetListener->retain();
}

void TransitionScene::releaseTouchLock()
{
    if (!_holdsTouchLock)
        return;
    _holdsTouchLock = false;
    _eventDispatcher->enableTouches();
    if (_resetListener) {
        _eventDispatcher->removeEventListener(_resetListener);
        _resetListener->release();
        _resetListener = nullptr;
    }
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    takeTouchLock();
    if (_outScene)
        _outScene->onExitTransitionDidStart();
    if (_inScene)
        _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    releaseTouchLock();
    if (_outScene)
        _outScene->onExit();
    if (_inScene)
        _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene && _outScene)
        _outScene->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    if (first)
        first->visit(renderer, transform, flags);
    if (second)
        second->visit(renderer, transform, flags);
}

void TransitionScene::finish()
{
    for (Scene* scene : { _inScene, _outScene }) {
        if (!scene)
            continue;
        scene->setVisible(scene == _inScene);
        scene->setPosition(0.0f, 0.0f);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(nullptr);
    }
    // The hand-over runs on the next scheduler tick, outside the action that called us.
    schedule([this](float dt) { setNewScene(dt); }, 0.0f, kSetNewSceneKey);
}

void TransitionScene::hideOutShowIn()
{
    if (_inScene)
        _inScene->setVisible(true);
    if (_outScene)
        _outScene->setVisible(false);
}

void TransitionScene::setNewScene(float /*dt*/)
{
    unschedule(kSetNewSceneKey);
    // Read before replaceScene changes it: set when this transition itself was installed
    // with replaceScene, clear when it was pushed.
    _isSendCleanupToScene = _director->isSendCleanupToScene();
    _director->replaceScene(_inScene);
    if (_outScene)
        _outScene->setVisible(true);
}

} // namespace kiln
