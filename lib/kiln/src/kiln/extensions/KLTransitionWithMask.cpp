#include "kiln/extensions/KLTransitionWithMask.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>

namespace kiln::extension {

namespace {
const char* const kMaskProgram = "CVShaderMaskTransition";
}

KLTransitionWithMask* KLTransitionWithMask::create(float duration, Scene* scene)
{
    return createAutoreleased(new KLTransitionWithMask(),
        [&](KLTransitionWithMask* t) { return t->initWithDuration(duration, scene); });
}

KLTransitionWithMask::KLTransitionWithMask() = default;

KLTransitionWithMask::~KLTransitionWithMask()
{
    if (_renderTexture)
        _renderTexture->release();
    if (_maskTexture)
        _maskTexture->release();
    if (_maskState)
        _maskState->release();
}

float KLTransitionWithMask::getInterpolator() const
{
    if (_duration <= 0.0f)
        return 1.0f;
    return std::min(_elapsed / _duration, 1.0f);
}

void KLTransitionWithMask::onEnter()
{
    TransitionScene::onEnter();

    Texture2D* mask = _maskFile.empty() ? nullptr : _director->getTextureCache()->addImage(_maskFile);
    if (mask != _maskTexture) {
        if (mask)
            mask->retain();
        if (_maskTexture)
            _maskTexture->release();
        _maskTexture = mask;
    }

    const Size size = _director->getWinSize();
    if (!_renderTexture) {
        _renderTexture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (_renderTexture) {
            _renderTexture->retain();
            _renderTexture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
            _renderTexture->setPosition(size.width / 2.0f, size.height / 2.0f);
            _renderTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
            _renderTexture->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
    }
    if (_renderTexture) {
        _renderTexture->begin();
        if (_outScene)
            _outScene->visit();
        _renderTexture->end();
    }

    runAction(
        Sequence::create(DelayTime::create(_duration), CallFunc::create([this] { finish(); }), nullptr));
    _elapsed = 0.0f;
    _scheduler->scheduleUpdate(this, 0, false);

    Texture2D* picture = _renderTexture ? _renderTexture->getSprite()->getTexture() : nullptr;
    if (_outSprite)
        _outSprite->removeFromParentAndCleanup(true);
    if (picture) {
        // The texture may be larger than asked (power-of-two sizes): show only the window part.
        _outSprite = Sprite::createWithTexture(picture, Rect(0.0f, 0.0f, size.width, size.height));
        _outSprite->setFlippedY(true);
    } else {
        _outSprite = Sprite::create();
    }
    addChild(_outSprite);
    _outSprite->setPosition(size.width / 2.0f, size.height / 2.0f);
    _outSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
}

void KLTransitionWithMask::onExit()
{
    TransitionScene::onExit();
}

void KLTransitionWithMask::update(float dt)
{
    _elapsed += dt;
    TransitionScene::update(dt);
}

void KLTransitionWithMask::bindMask()
{
    // No mask leaves unit 1 empty rather than showing whatever was bound there last.
    GL::bindTexture2DN(1, _maskTexture ? _maskTexture->getName() : 0);
}

void KLTransitionWithMask::applyMaskShader()
{
    if (!_outSprite)
        return;
    _outSprite->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    if (!_maskState) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kMaskProgram);
        if (!program)
            return;
        _maskState = GLProgramState::create(program);
        _maskState->retain();
    }
    if (_outSprite->getGLProgramState() != _maskState)
        _outSprite->setGLProgramState(_maskState);
    // Unit 0 carries the sprite's own texture (the snapshot); the mask goes to unit 1 just
    // before the sprite's quads are drawn.
    _maskState->setUniformFloat("f_minScale", 0.0f);
    _maskState->setUniformFloat("f_maxScale", 5.0f);
    _maskState->setUniformFloat("f_interpolator", getInterpolator());
}

void KLTransitionWithMask::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_inScene)
        _inScene->visit();
    applyMaskShader();
    _bindMaskCommand.init(_globalZOrder);
    _bindMaskCommand.func = [this] { bindMask(); };
    renderer->addCommand(&_bindMaskCommand);
    if (_outSprite)
        _outSprite->draw(renderer, transform, flags);
}

} // namespace kiln::extension
