#include "kiln/2d/TransitionSlideInL.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/base/Director.h"

namespace kiln {

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene)
{
    return createAutoreleased(new TransitionSlideInL(),
        [&](TransitionSlideInL* t) { return t->initWithDuration(duration, scene); });
}

TransitionSlideInL::TransitionSlideInL() = default;

float TransitionSlideInL::slideDistance() const
{
    return _director->getWinSize().width - 0.5f;
}

void TransitionSlideInL::sceneOrder()
{
    _isInSceneOnTop = false;
}

ActionInterval* TransitionSlideInL::action()
{
    return MoveBy::create(_duration, Vec2(slideDistance(), 0.0f));
}

void TransitionSlideInL::initScenes()
{
    if (_inScene)
        _inScene->setPosition(-slideDistance(), 0.0f);
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionSlideInL::onEnter()
{
    TransitionScene::onEnter();
    initScenes();
    ActionInterval* in = action();
    ActionInterval* out = action();
    if (_inScene)
        _inScene->runAction(easeActionWithAction(in));
    if (!_outScene) {
        finish();
        return;
    }
    _outScene->runAction(
        Sequence::create(easeActionWithAction(out), CallFunc::create([this] { finish(); }), nullptr));
    // An outgoing scene that never ran (the empty one used when nothing was running) would
    // keep its actions paused, and the transition would never end.
    if (!_outScene->isRunning())
        _actionManager->resumeTarget(_outScene);
}

} // namespace kiln
