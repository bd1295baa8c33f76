#include "kiln/ui/LoadingBar.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/ui/ImageView.h"
#include "kiln/ui/Scale9Sprite.h"

namespace kiln::ui {

LoadingBar* LoadingBar::create()
{
    return createAutoreleased(new LoadingBar(), [](LoadingBar* bar) { return bar->init(); });
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    return createAutoreleased(new LoadingBar(), [&](LoadingBar* bar) {
        if (!bar->init()) {
            return false;
        }
        bar->loadTexture(textureName, texType);
        bar->setPercent(percentage);
        return true;
    });
}

void LoadingBar::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    addProtectedChild(_barRenderer, -1, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

// ---- picture ----

void LoadingBar::loadTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) {
        return;
    }
    _renderBarTexType = texType;
    _textureFile = fileName;
    if (texType == TextureResType::LOCAL) {
        _barRenderer->initWithFile(fileName);
    } else {
        _barRenderer->initWithSpriteFrameName(fileName);
    }
    _barRenderer->setScale9Enabled(_scale9Enabled);
    setupTexture();
}

void LoadingBar::loadTexture(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        return;
    }
    _barRenderer->initWithSpriteFrame(spriteFrame);
    _barRenderer->setScale9Enabled(_scale9Enabled);
    setupTexture();
}

void LoadingBar::setupTexture()
{
    _barRendererTextureSize = _barRenderer->getContentSize();
    _fullRect = _barRenderer->getTextureRect();
    _barRenderer->setAnchorPoint(_direction == Direction::LEFT ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    if (!_scale9Enabled) {
        _barRenderer->setFlippedX(_direction == Direction::RIGHT);
    }
    _barRenderer->setCapInsets(_capInsets);
    updateChildrenDisplayedRGBA();
    barRendererScaleChangedWithSize();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

// ---- percent and direction ----

void LoadingBar::setPercent(float percent)
{
    if (percent > 100.0f) {
        percent = 100.0f;
    }
    if (percent < 0.0f) {
        percent = 0.0f;
    }
    if (_percent == percent) {
        return;
    }
    _percent = percent;
    if (_totalLength > 0.0f) {
        updateProgressBar();
    }
}

void LoadingBar::updateProgressBar()
{
    if (_scale9Enabled) {
        _barRenderer->setPreferredSize(Size(_percent / 100.0f * _totalLength, getContentSize().height));
        return;
    }
    // Cut the picture rather than squeeze it.
    Rect rect = _barRenderer->getTextureRect();
    rect.size.width = _barRendererTextureSize.width * (_percent / 100.0f);
    _barRenderer->setTextureRect(rect, _barRenderer->isTextureRectRotated(), rect.size);
}

void LoadingBar::setDirection(Direction direction)
{
    if (_direction == direction) {
        return;
    }
    _direction = direction;
    applyDirection();
}

void LoadingBar::applyDirection()
{
    const float halfHeight = getContentSize().height * 0.5f;
    if (_direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(0.0f, halfHeight);
    } else {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(_totalLength, halfHeight);
    }
    if (!_scale9Enabled) {
        // A cut bar then empties towards the right.
        _barRenderer->setFlippedX(_direction == Direction::RIGHT);
    }
}

// ---- nine-slice ----

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = ImageView::restrictCapInsets(capInsets, _barRendererTextureSize);
    if (!_scale9Enabled) {
        return;
    }
    // The plain mode may have cut the picture: give it back its whole rectangle first.
    if (_barRenderer->getTexture()) {
        _barRenderer->setTextureRect(_fullRect, _barRenderer->isTextureRectRotated(), _fullRect.size);
    }
    _barRenderer->setCapInsets(_capInsets);
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

// ---- sizes ----

Node* LoadingBar::getVirtualRenderer()
{
    return _barRenderer;
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    const Size& size = getContentSize();
    if (_unifySize) {
        _totalLength = size.width;
        updateProgressBar();
    } else if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = size.width;
        if (_scale9Enabled) {
            updateProgressBar();
            _barRenderer->setScale(1.0f);
        } else {
            const Size& textureSize = _barRendererTextureSize;
            if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(size.width / textureSize.width);
            _barRenderer->setScaleY(size.height / textureSize.height);
        }
    }
    const float halfHeight = size.height * 0.5f;
    _barRenderer->setPosition(_direction == Direction::LEFT ? 0.0f : _totalLength, halfHeight);
}

// ---- cloning ----

void LoadingBar::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<LoadingBar*>(widget);
    if (!model) {
        return;
    }
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    model->_barRenderer->copyTo(_barRenderer);
    setupTexture();
    setCapInsets(model->_capInsets);
    setPercent(model->_percent);
    setDirection(model->_direction);
    _textureFile = model->_textureFile;
    _totalLength = model->_totalLength;
    _barRendererTextureSize = model->_barRendererTextureSize;
}

} // namespace kiln::ui
