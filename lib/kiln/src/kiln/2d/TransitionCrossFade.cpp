#include "kiln/2d/TransitionCrossFade.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

#include <GL/glew.h>

namespace kiln {

namespace {

// A window-sized picture of the scene, centred on the window; null when the render
// texture cannot be created.
RenderTexture* snapshot(Scene* scene, const Size& size)
{
    RenderTexture* texture = RenderTexture::create(static_cast<int>(size.width),
        static_cast<int>(size.height), Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    if (!texture)
        return nullptr;
    // The texture may be larger than asked (power-of-two sizes): show only the window part.
    texture->getSprite()->setTextureRect(Rect(0.0f, 0.0f, size.width, size.height));
    texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(size.width * 0.5f, size.height * 0.5f);
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->begin();
    if (scene)
        scene->visit();
    texture->end();
    return texture;
}

} // namespace

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene)
{
    return createAutoreleased(new TransitionCrossFade(),
        [&](TransitionCrossFade* t) { return t->initWithDuration(duration, scene); });
}

TransitionCrossFade::TransitionCrossFade() = default;

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();

    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    const Size size = _director->getWinSize();
    RenderTexture* inTexture = snapshot(_inScene, size);
    RenderTexture* outTexture = inTexture ? snapshot(_outScene, size) : nullptr;
    if (!inTexture || !outTexture) {
        // Without both pictures there is nothing to blend: hand over at once rather than
        // hold the touch lock for a transition that can never finish.
        log("TransitionCrossFade: no render texture for the snapshots, changing scenes at once");
        hideOutShowIn();
        finish();
        return;
    }

    inTexture->getSprite()->setBlendFunc(BlendFunc { GL_ONE, GL_ONE });
    outTexture->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);

    outTexture->getSprite()->runAction(Sequence::create(FadeTo::create(_duration, 0),
        CallFunc::create([this] { hideOutShowIn(); }), CallFunc::create([this] { finish(); }), nullptr));
    addChild(layer, 2, kSceneFade);
}

void TransitionCrossFade::onExit()
{
    removeChildByTag(kSceneFade, false);
    TransitionScene::onExit();
}

void TransitionCrossFade::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/)
{
    // Only the snapshots (children) are drawn.
}

} // namespace kiln
