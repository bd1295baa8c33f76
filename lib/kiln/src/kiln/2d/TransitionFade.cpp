#include "kiln/2d/TransitionFade.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/LayerColor.h"

namespace kiln {

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return createAutoreleased(
        new TransitionFade(), [&](TransitionFade* t) { return t->initWithDuration(duration, scene); });
}

TransitionFade::TransitionFade() = default;

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // Created with the colour's alpha (0), so the layer starts invisible.
    LayerColor* layer = LayerColor::create(_color);
    if (_inScene)
        _inScene->setVisible(false);
    addChild(layer, 2, kSceneFade);
    Node* fade = getChildByTag(kSceneFade);
    const float half = _duration / 2.0f;
    fade->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
        FadeOut::create(half), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    removeChildByTag(kSceneFade, false);
}

} // namespace kiln
