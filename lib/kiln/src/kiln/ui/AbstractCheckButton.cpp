#include "kiln/ui/AbstractCheckButton.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"

namespace kiln::ui {

namespace {

void loadInto(Sprite* renderer, const std::string& file, Widget::TextureResType texType)
{
    if (texType == Widget::TextureResType::LOCAL) {
        renderer->setTexture(file);
    } else {
        renderer->setSpriteFrame(file);
    }
}

} // namespace

bool AbstractCheckButton::init()
{
    if (!Widget::init()) {
        return false;
    }
    setSelected(false);
    return true;
}

bool AbstractCheckButton::init(const std::string& backGround, const std::string& backGroundSelected,
    const std::string& cross, const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
    TextureResType texType)
{
    if (!Widget::init()) {
        return false;
    }
    setSelected(false);
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void AbstractCheckButton::initRenderer()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    for (Sprite* renderer : { _backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
             _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer }) {
        addProtectedChild(renderer, -1, -1);
    }
}

// ---- pictures ----

void AbstractCheckButton::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
    const std::string& cross, const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
    TextureResType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void AbstractCheckButton::afterLoad(bool& adaptDirty)
{
    updateChildrenDisplayedRGBA();
    adaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGround(const std::string& file, TextureResType texType)
{
    _backGroundFileName = file;
    _backGroundTexType = texType;
    loadInto(_backGroundBoxRenderer, file, texType);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    _backGroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& file, TextureResType texType)
{
    _backGroundSelectedFileName = file;
    _backGroundSelectedTexType = texType;
    _isBackgroundSelectedTextureLoaded = !file.empty();
    loadInto(_backGroundSelectedBoxRenderer, file, texType);
    afterLoad(_backGroundSelectedBoxRendererAdaptDirty);
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& file, TextureResType texType)
{
    _frontCrossFileName = file;
    _frontCrossTexType = texType;
    loadInto(_frontCrossRenderer, file, texType);
    afterLoad(_frontCrossRendererAdaptDirty);
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& file, TextureResType texType)
{
    _backGroundDisabledFileName = file;
    _backGroundDisabledTexType = texType;
    _isBackgroundDisabledTextureLoaded = !file.empty();
    loadInto(_backGroundBoxDisabledRenderer, file, texType);
    afterLoad(_backGroundBoxDisabledRendererAdaptDirty);
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& file, TextureResType texType)
{
    _frontCrossDisabledFileName = file;
    _frontCrossDisabledTexType = texType;
    _isFrontCrossDisabledTextureLoaded = !file.empty();
    loadInto(_frontCrossDisabledRenderer, file, texType);
    afterLoad(_frontCrossDisabledRendererAdaptDirty);
}

void AbstractCheckButton::loadTextureBackGround(SpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    _backGroundBoxRenderer->setSpriteFrame(frame);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    _backGroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGroundSelected(SpriteFrame* frame)
{
    if (frame) {
        _backGroundSelectedBoxRenderer->setSpriteFrame(frame);
        afterLoad(_backGroundSelectedBoxRendererAdaptDirty);
    }
}

void AbstractCheckButton::loadTextureFrontCross(SpriteFrame* frame)
{
    if (frame) {
        _frontCrossRenderer->setSpriteFrame(frame);
        afterLoad(_frontCrossRendererAdaptDirty);
    }
}

void AbstractCheckButton::loadTextureBackGroundDisabled(SpriteFrame* frame)
{
    if (frame) {
        _backGroundBoxDisabledRenderer->setSpriteFrame(frame);
        afterLoad(_backGroundBoxDisabledRendererAdaptDirty);
    }
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(SpriteFrame* frame)
{
    if (frame) {
        _frontCrossDisabledRenderer->setSpriteFrame(frame);
        afterLoad(_frontCrossDisabledRendererAdaptDirty);
    }
}

// ---- selection ----

void AbstractCheckButton::setSelected(bool selected)
{
    if (selected == _isSelected) {
        return;
    }
    _isSelected = selected;
    _frontCrossRenderer->setVisible(_isSelected);
}

Node* AbstractCheckButton::getVirtualRenderer()
{
    return _backGroundBoxRenderer;
}

Size AbstractCheckButton::getVirtualRendererSize() const
{
    return _backGroundBoxRenderer ? _backGroundBoxRenderer->getContentSize() : Size::ZERO;
}

// ---- press states ----

void AbstractCheckButton::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState(_backGroundBoxRenderer->getTexture()));
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState(_frontCrossRenderer->getTexture()));
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        _frontCrossRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed()
{
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState(_backGroundBoxRenderer->getTexture()));
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState(_frontCrossRenderer->getTexture()));
    if (_isBackgroundSelectedTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    } else {
        _backGroundBoxRenderer->setScale(
            _backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
        _frontCrossRenderer->setScale(
            _backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled()
{
    if (_isBackgroundDisabledTextureLoaded && _isFrontCrossDisabledTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
    } else {
        _backGroundBoxRenderer->setGLProgramState(
            getGrayGLProgramState(_backGroundBoxRenderer->getTexture()));
        _frontCrossRenderer->setGLProgramState(getGrayGLProgramState(_frontCrossRenderer->getTexture()));
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossDisabledRenderer->setVisible(true);
        _frontCrossDisabledRendererAdaptDirty = true;
    }
}

// ---- fitting ----

void AbstractCheckButton::onSizeChanged()
{
    Widget::onSizeChanged();
    _backGroundBoxRendererAdaptDirty = true;
    _backGroundSelectedBoxRendererAdaptDirty = true;
    _frontCrossRendererAdaptDirty = true;
    _backGroundBoxDisabledRendererAdaptDirty = true;
    _frontCrossDisabledRendererAdaptDirty = true;
}

bool AbstractCheckButton::fitRenderer(Sprite* renderer)
{
    if (_ignoreSize) {
        renderer->setScale(1.0f);
    } else {
        const Size size = renderer->getContentSize();
        if (size.width <= 0.0f || size.height <= 0.0f) {
            renderer->setScale(1.0f);
            return false;
        }
        renderer->setScaleX(getContentSize().width / size.width);
        renderer->setScaleY(getContentSize().height / size.height);
    }
    renderer->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    return true;
}

void AbstractCheckButton::adaptRenderers()
{
    if (_backGroundBoxRendererAdaptDirty) {
        _backGroundBoxRendererAdaptDirty = false;
        _backgroundTextureScaleX = 1.0f;
        _backgroundTextureScaleY = 1.0f;
        if (fitRenderer(_backGroundBoxRenderer) && !_ignoreSize) {
            _backgroundTextureScaleX = _backGroundBoxRenderer->getScaleX();
            _backgroundTextureScaleY = _backGroundBoxRenderer->getScaleY();
        }
    }
    if (_backGroundSelectedBoxRendererAdaptDirty) {
        _backGroundSelectedBoxRendererAdaptDirty = false;
        fitRenderer(_backGroundSelectedBoxRenderer);
    }
    if (_frontCrossRendererAdaptDirty) {
        _frontCrossRendererAdaptDirty = false;
        fitRenderer(_frontCrossRenderer);
    }
    if (_backGroundBoxDisabledRendererAdaptDirty) {
        _backGroundBoxDisabledRendererAdaptDirty = false;
        fitRenderer(_backGroundBoxDisabledRenderer);
    }
    if (_frontCrossDisabledRendererAdaptDirty) {
        _frontCrossDisabledRendererAdaptDirty = false;
        fitRenderer(_frontCrossDisabledRenderer);
    }
}

void AbstractCheckButton::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<AbstractCheckButton*>(widget);
    if (!model) {
        return;
    }
    loadTextureBackGround(model->_backGroundBoxRenderer->getSpriteFrame());
    loadTextureBackGroundSelected(model->_backGroundSelectedBoxRenderer->getSpriteFrame());
    loadTextureFrontCross(model->_frontCrossRenderer->getSpriteFrame());
    loadTextureBackGroundDisabled(model->_backGroundBoxDisabledRenderer->getSpriteFrame());
    loadTextureFrontCrossDisabled(model->_frontCrossDisabledRenderer->getSpriteFrame());
    setSelected(model->_isSelected);
    _zoomScale = model->_zoomScale;
    _backgroundTextureScaleX = model->_backgroundTextureScaleX;
    _backgroundTextureScaleY = model->_backgroundTextureScaleY;
    _isBackgroundSelectedTextureLoaded = model->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = model->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = model->_isFrontCrossDisabledTextureLoaded;
}

} // namespace kiln::ui
