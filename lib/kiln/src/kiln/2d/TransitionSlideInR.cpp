#include "kiln/2d/TransitionSlideInR.h"

#include "kiln/2d/ActionInterval.h"

namespace kiln {

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene)
{
    return createAutoreleased(new TransitionSlideInR(),
        [&](TransitionSlideInR* t) { return t->initWithDuration(duration, scene); });
}

TransitionSlideInR::TransitionSlideInR() = default;

void TransitionSlideInR::sceneOrder()
{
    _isInSceneOnTop = true;
}

ActionInterval* TransitionSlideInR::action()
{
    return MoveBy::create(_duration, Vec2(-slideDistance(), 0.0f));
}

void TransitionSlideInR::initScenes()
{
    if (_inScene)
        _inScene->setPosition(slideDistance(), 0.0f);
}

} // namespace kiln
