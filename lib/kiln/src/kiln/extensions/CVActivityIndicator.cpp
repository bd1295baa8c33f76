#include "kiln/extensions/CVActivityIndicator.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/ActivityIndicatorImages.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln::extension {

namespace {

constexpr float kStepAngle = 30.0f;
constexpr float kStepDelay = 0.06f;
constexpr float kSmoothTurn = -500.0f;

// Decodes one look into a texture; null when the look has no picture or it does not decode.
Texture2D* textureForLook(int look)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (look == 0) {
        data = kSpinnerLook0Png;
        size = kSpinnerLook0PngSize;
    } else if (look == 1) {
        data = kSpinnerLook1Png;
        size = kSpinnerLook1PngSize;
    }
    if (!data) {
        return nullptr;
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->autorelease();
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

} // namespace

CVActivityIndicator* CVActivityIndicator::create(int look)
{
    return createAutoreleased(
        new CVActivityIndicator(), [look](CVActivityIndicator* node) { return node->initWithLook(look); });
}

CVActivityIndicator* CVActivityIndicator::create()
{
    return createAutoreleased(
        new CVActivityIndicator(), [](CVActivityIndicator* node) { return node->init(); });
}

bool CVActivityIndicator::init()
{
    return initWithLook(0);
}

bool CVActivityIndicator::initWithLook(int look)
{
    _look = look;
    if (look == 2) {
        return false;
    }
    Texture2D* texture = textureForLook(look);
    if (!texture) {
        return false;
    }
    _spinner = Sprite::createWithTexture(texture);
    if (!_spinner) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(_spinner->getContentSize());
    _spinner->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(_spinner);
    _spinner->setScale(Director::getInstance()->getContentScaleFactor() * 0.5f);
    setVisible(true);
    return true;
}

void CVActivityIndicator::onEnter()
{
    Node::onEnter();
    updateAnimation();
}

void CVActivityIndicator::setVisible(bool visible)
{
    Node::setVisible(visible);
    updateAnimation();
}

void CVActivityIndicator::updateAnimation()
{
    if (!_spinner) {
        return;
    }
    _spinner->stopAllActions();
    if (!isVisible()) {
        return;
    }
    if (_look == 0) {
        _spinner->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(0.0f, kStepAngle), DelayTime::create(kStepDelay), nullptr)));
    } else if (_look == 1) {
        _spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, kSmoothTurn)));
    }
}

} // namespace kiln::extension
