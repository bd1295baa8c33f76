#include "kiln/ui/Slider.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/base/Touch.h"
#include "kiln/renderer/Camera.h"
#include "kiln/ui/ImageView.h"
#include "kiln/ui/Scale9Sprite.h"

namespace kiln::ui {

namespace {

const ObjectFactory::TypeInfo sliderType("Slider", [] { return static_cast<Ref*>(Slider::create()); });

void loadInto(Sprite* renderer, const std::string& file, Widget::TextureResType texType)
{
    if (texType == Widget::TextureResType::LOCAL) {
        renderer->initWithFile(file);
    } else {
        renderer->initWithSpriteFrameName(file);
    }
}

// Whether the screen point falls in the node's own rectangle.
bool hitsNode(const Node* node, const Vec2& point, const Camera* camera)
{
    const Rect rect(0, 0, node->getContentSize().width, node->getContentSize().height);
    if (camera) {
        return isScreenPointInRect(point, camera, node->getWorldToNodeTransform(), rect, nullptr);
    }
    return rect.containsPoint(node->convertToNodeSpace(point));
}

// Cuts a sprite's picture to `width` without squeezing it.
void cutToWidth(Sprite* renderer, float width)
{
    Rect rect = renderer->getTextureRect();
    rect.size.width = width;
    renderer->setTextureRect(rect, renderer->isTextureRectRotated(), rect.size);
}

} // namespace

Slider* Slider::create()
{
    return createAutoreleased(new Slider(), [](Slider* slider) { return slider->init(); });
}

void Slider::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, -2, -1);
    addProtectedChild(_progressBarRenderer, -2, -1);

    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_slidBallRenderer, -1, -1);
}

// ---- pictures ----

void Slider::loadBarTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) {
        return;
    }
    _textureFile = fileName;
    _barTexType = texType;
    loadInto(_barRenderer, fileName, texType);
    _barRenderer->setScale9Enabled(_scale9Enabled);
    setupBarTexture();
}

void Slider::setupBarTexture()
{
    _barTextureSize = _barRenderer->getContentSize();
    _fullBarRect = _barRenderer->getTextureRect();
    updateChildrenDisplayedRGBA();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barTextureSize);
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) {
        return;
    }
    _progressBarTextureFile = fileName;
    _progressBarTexType = texType;
    loadInto(_progressBarRenderer, fileName, texType);
    _progressBarRenderer->setScale9Enabled(_scale9Enabled);
    setupProgressBarTexture();
}

void Slider::setupProgressBarTexture()
{
    updateChildrenDisplayedRGBA();
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _fullProgressBarRect = _progressBarRenderer->getTextureRect();
    _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
    const std::string& disabled, TextureResType texType)
{
    if (!normal.empty()) {
        _slidBallNormalTextureFile = normal;
        _ballNTexType = texType;
        loadInto(_slidBallNormalRenderer, normal, texType);
    }
    if (!pressed.empty()) {
        _slidBallPressedTextureFile = pressed;
        _ballPTexType = texType;
        loadInto(_slidBallPressedRenderer, pressed, texType);
        _isSliderBallPressedTextureLoaded = true;
    }
    if (!disabled.empty()) {
        _slidBallDisabledTextureFile = disabled;
        _ballDTexType = texType;
        loadInto(_slidBallDisabledRenderer, disabled, texType);
        _isSliderBallDisabledTexturedLoaded = true;
    }
    updateChildrenDisplayedRGBA();
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
}

void Slider::loadSlidBallTextureNormal(SpriteFrame* spriteFrame)
{
    _slidBallNormalRenderer->setSpriteFrame(spriteFrame);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTexturePressed(SpriteFrame* spriteFrame)
{
    _slidBallPressedRenderer->setSpriteFrame(spriteFrame);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextureDisabled(SpriteFrame* spriteFrame)
{
    _slidBallDisabledRenderer->setSpriteFrame(spriteFrame);
    updateChildrenDisplayedRGBA();
}

// ---- nine-slice ----

void Slider::setCapInsetsBarRenderer(const Rect& capInsets)
{
    _capInsetsBarRenderer = ImageView::restrictCapInsets(capInsets, _barRenderer->getContentSize());
    if (!_scale9Enabled) {
        return;
    }
    if (_barRenderer->getTexture()) {
        _barRenderer->setTextureRect(_fullBarRect, _barRenderer->isTextureRectRotated(), _fullBarRect.size);
    }
    _barRenderer->setCapInsets(_capInsetsBarRenderer);
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets)
{
    _capInsetsProgressBarRenderer
        = ImageView::restrictCapInsets(capInsets, _progressBarRenderer->getContentSize());
    if (!_scale9Enabled) {
        return;
    }
    // The plain mode may have cut the picture: give it back its whole rectangle first.
    if (_progressBarRenderer->getTexture()) {
        _progressBarRenderer->setTextureRect(
            _fullProgressBarRect, _progressBarRenderer->isTextureRectRotated(), _fullProgressBarRect.size);
    }
    _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
}

void Slider::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRenderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

// ---- percent ----

void Slider::setPercent(int percent)
{
    if (percent > _maxPercent) {
        percent = _maxPercent;
    }
    if (percent < 0) {
        percent = 0;
    }
    _percent = percent;
    // A slider without range shows the empty position.
    const float res = _maxPercent > 0 ? static_cast<float>(static_cast<double>(percent) / _maxPercent) : 0.0f;
    const float dis = _barLength * res;
    _slidBallRenderer->setPosition(dis, getContentSize().height * 0.5f);
    if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(Size(dis, getContentSize().height));
    } else if (_progressBarRenderer->getTexture()) {
        cutToWidth(_progressBarRenderer, _progressBarTextureSize.width * res);
    }
}

float Slider::getPercentWithBallPos(const Vec2& point) const
{
    Vec3 nodePoint;
    Widget::hitTest(point, _hittedByCamera, &nodePoint);
    if (_barLength <= 0.0f) {
        return 0.0f;
    }
    return nodePoint.x / _barLength * static_cast<float>(_maxPercent);
}

// ---- events ----

void Slider::addEventListenerSlider(Ref* target, SEL_SlidPercentChangedEvent selector)
{
    _sliderEventListener = target;
    _sliderEventSelector = selector;
}

void Slider::sendEvent(EventType type)
{
    retain();
    if (_sliderEventListener && _sliderEventSelector) {
        (_sliderEventListener->*_sliderEventSelector)(this, SliderEventType::SLIDER_PERCENTCHANGED);
    }
    if (_eventCallback) {
        _eventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
    }
    release();
}

// ---- touches ----

bool Slider::hitTest(const Vec2& point, const Camera* camera, Vec3*) const
{
    return hitsNode(_slidBallNormalRenderer, point, camera) || hitsNode(_barRenderer, point, camera);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    setPercent(static_cast<int>(getPercentWithBallPos(_touchBeganPosition)));
    sendEvent(EventType::ON_SLIDEBALL_DOWN);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    setPercent(static_cast<int>(getPercentWithBallPos(_touchMovePosition)));
    sendEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    retain();
    Widget::onTouchEnded(touch, event);
    sendEvent(EventType::ON_PERCENTAGE_CHANGED);
    sendEvent(EventType::ON_SLIDEBALL_UP);
    release();
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    retain();
    Widget::onTouchCancelled(touch, event);
    sendEvent(EventType::ON_SLIDEBALL_CANCEL);
    release();
}

// ---- press states ----

void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallNormalRenderer->setGLProgramState(
        getNormalGLProgramState(_slidBallNormalRenderer->getTexture()));
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed()
{
    _slidBallNormalRenderer->setGLProgramState(
        getNormalGLProgramState(_slidBallNormalRenderer->getTexture()));
    if (_isSliderBallPressedTextureLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
        return;
    }
    _slidBallNormalRenderer->setScale(
        _zoomScale + _sliderBallNormalTextureScaleX, _zoomScale + _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToDisabled()
{
    if (_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    } else {
        _slidBallNormalRenderer->setGLProgramState(
            getGrayGLProgramState(_slidBallNormalRenderer->getTexture()));
    }
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _slidBallPressedRenderer->setVisible(false);
}

// ---- sizes ----

Node* Slider::getVirtualRenderer()
{
    return _barRenderer;
}

Size Slider::getVirtualRendererSize() const
{
    return _barRenderer ? _barRenderer->getContentSize() : Size::ZERO;
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        progressBarRendererScaleChangedWithSize();
        _progressBarRendererDirty = false;
    }
}

void Slider::barRendererScaleChangedWithSize()
{
    const Size size = getContentSize();
    _barLength = size.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(size);
    } else if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(size);
        _barRenderer->setScale(1.0f);
    } else if (_barTextureSize.width <= 0.0f || _barTextureSize.height <= 0.0f) {
        _barRenderer->setScale(1.0f);
    } else {
        _barRenderer->setScaleX(size.width / _barTextureSize.width);
        _barRenderer->setScaleY(size.height / _barTextureSize.height);
    }
    _barRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    setPercent(_percent);
}

void Slider::progressBarRendererScaleChangedWithSize()
{
    const Size size = getContentSize();
    const bool textureEmpty = _progressBarTextureSize.width <= 0.0f || _progressBarTextureSize.height <= 0.0f;
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(size);
    } else if (_ignoreSize) {
        if (!_scale9Enabled && !textureEmpty) {
            _progressBarRenderer->setScaleX(size.width / _progressBarTextureSize.width);
            _progressBarRenderer->setScaleY(size.height / _progressBarTextureSize.height);
        }
    } else if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(size);
        _progressBarRenderer->setScale(1.0f);
    } else {
        if (textureEmpty) {
            _progressBarRenderer->setScale(1.0f);
            return;
        }
        _progressBarRenderer->setScaleX(size.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(size.height / _progressBarTextureSize.height);
    }
    _progressBarRenderer->setPosition(0.0f, size.height * 0.5f);
    setPercent(_percent);
}

// ---- cloning ----

void Slider::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Slider*>(widget);
    if (!model) {
        return;
    }
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);

    model->_barRenderer->copyTo(_barRenderer);
    _textureFile = model->_textureFile;
    _barTexType = model->_barTexType;
    setupBarTexture();
    setCapInsetsBarRenderer(model->_capInsetsBarRenderer);

    model->_progressBarRenderer->copyTo(_progressBarRenderer);
    _progressBarTextureFile = model->_progressBarTextureFile;
    _progressBarTexType = model->_progressBarTexType;
    setupProgressBarTexture();
    setCapInsetProgressBarRenderer(model->_capInsetsProgressBarRenderer);

    loadSlidBallTextureNormal(model->_slidBallNormalRenderer->getSpriteFrame());
    loadSlidBallTexturePressed(model->_slidBallPressedRenderer->getSpriteFrame());
    loadSlidBallTextureDisabled(model->_slidBallDisabledRenderer->getSpriteFrame());
    _maxPercent = model->_maxPercent;
    setPercent(model->_percent);
    _isSliderBallPressedTextureLoaded = model->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = model->_isSliderBallDisabledTexturedLoaded;
    _zoomScale = model->_zoomScale;
    _sliderEventListener = model->_sliderEventListener;
    _sliderEventSelector = model->_sliderEventSelector;
    _eventCallback = model->_eventCallback;
    _ccEventCallback = model->_ccEventCallback;
}

} // namespace kiln::ui
