#include "kiln/extensions/KLTransitionFadeOver.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/Texture2D.h"

#include <GL/glew.h>

namespace kiln::extension {

namespace {

RenderTexture* s_sharedTexture = nullptr;

// Creates the shared picture on first use. It holds GL objects and engine services of
// the director that made it, so it goes when that director resets.
RenderTexture* sharedRenderTexture(Director* director)
{
    if (s_sharedTexture)
        return s_sharedTexture;
    const Size size = director->getWinSize();
    RenderTexture* texture = RenderTexture::create(static_cast<int>(size.width),
        static_cast<int>(size.height), Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    if (!texture)
        return nullptr;
    texture->retain();
    // The texture may be larger than asked (power-of-two sizes): show only the window part.
    texture->getSprite()->setTextureRect(Rect(0.0f, 0.0f, size.width, size.height));
    texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(size.width / 2.0f, size.height / 2.0f);
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    texture->getSprite()->getTexture()->setAntiAliasTexParameters();
    s_sharedTexture = texture;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_RESET, [](EventCustom*) {
        if (!s_sharedTexture)
            return;
        RenderTexture* old = s_sharedTexture;
        s_sharedTexture = nullptr;
        old->removeFromParentAndCleanup(true);
        old->release();
    });
    return s_sharedTexture;
}

} // namespace

KLTransitionFadeOver* KLTransitionFadeOver::create(float duration, Scene* scene)
{
    return createAutoreleased(new KLTransitionFadeOver(),
        [&](KLTransitionFadeOver* t) { return t->initWithDuration(duration, scene); });
}

RenderTexture* KLTransitionFadeOver::getSharedRenderTexture()
{
    return s_sharedTexture;
}

KLTransitionFadeOver::KLTransitionFadeOver() = default;

KLTransitionFadeOver::~KLTransitionFadeOver()
{
    if (_fadeAction) {
        if (s_sharedTexture)
            s_sharedTexture->getSprite()->stopAction(_fadeAction);
        _fadeAction->release();
    }
}

void KLTransitionFadeOver::onEnter()
{
    TransitionScene::onEnter();

    RenderTexture* texture = sharedRenderTexture(_director);
    if (!texture) {
        log("KLTransitionFadeOver: no render texture for the incoming scene, changing scenes at once");
        hideOutShowIn();
        finish();
        return;
    }
    _layer = LayerColor::create(Color4B(0, 0, 0, 0));
    texture->begin();
    if (_inScene)
        _inScene->visit();
    texture->end();
    // An earlier fade-over (whose exit left its layer in place) may still hold the picture.
    if (texture->getParent())
        texture->removeFromParentAndCleanup(false);
    _layer->addChild(texture);
    Sprite* sprite = texture->getSprite();
    sprite->setOpacity(0);

    if (_fadeAction) {
        sprite->stopAction(_fadeAction);
        _fadeAction->release();
    }
    _fadeAction = sprite->runAction(Sequence::create(FadeTo::create(_duration, 255),
        CallFunc::create([this] { hideOutShowIn(); }), CallFunc::create([this] { finish(); }), nullptr));
    if (_fadeAction)
        _fadeAction->retain();
    addChild(_layer, kLayerZOrder);
}

void KLTransitionFadeOver::onExit()
{
    if (_layer)
        _layer->removeFromParentAndCleanup(false);
    TransitionScene::onExit();
}

void KLTransitionFadeOver::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/)
{
    if (_outScene)
        _outScene->visit();
    if (_captureEveryFrame && s_sharedTexture && _layer && s_sharedTexture->getParent() == _layer) {
        s_sharedTexture->begin();
        if (_inScene)
            _inScene->visit();
        s_sharedTexture->end();
    }
}

} // namespace kiln::extension
