#include "kiln/ui/TextField.h"

#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Camera.h"
#include "kiln/ui/UIKLTextField.h"

namespace kiln::ui {

TextField* TextField::create()
{
    return createAutoreleased(new TextField(), [](TextField* field) { return field->init(); });
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    return createAutoreleased(new TextField(), [&](TextField* field) {
        if (!field->init()) {
            return false;
        }
        field->setFontName(fontName);
        field->setFontSize(static_cast<int>(fontSize));
        field->setPlaceHolder(placeholder);
        return true;
    });
}

bool TextField::init()
{
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    _textFieldRenderer = UIKLTextField::create("input words here", "Thonburi", 20);
    addProtectedChild(_textFieldRenderer, -1, -1);
}

void TextField::rendererChanged()
{
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

// ---- text and font ----

void TextField::setString(const std::string& text)
{
    std::string value = text;
    if (_textFieldRenderer->isMaxLengthEnabled()
        && UIKLTextField::characterCount(value) > _textFieldRenderer->getMaxLength()) {
        value = UIKLTextField::firstCharacters(value, _textFieldRenderer->getMaxLength());
    }
    if (_textFieldRenderer->isSecureTextEntry()) {
        // The input label keeps the real text while the label shows the mask.
        _textFieldRenderer->setPasswordText(value);
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(value.c_str(), value.size());
    } else {
        _textFieldRenderer->setString(value);
    }
    rendererChanged();
}

const std::string& TextField::getString() const
{
    return _textFieldRenderer->getString();
}

void TextField::setPlaceHolder(const std::string& text)
{
    _textFieldRenderer->setPlaceHolder(text);
    rendererChanged();
}

const std::string& TextField::getPlaceHolder() const
{
    return _textFieldRenderer->getPlaceHolder();
}

void TextField::setFontSize(int size)
{
    if (_fontType == FontType::TTF) {
        TrueTypeFontSpec spec = _textFieldRenderer->getTrueTypeSpec();
        spec.fontSize = static_cast<float>(size);
        _textFieldRenderer->setTrueTypeSpec(spec);
    } else {
        _textFieldRenderer->setSystemFontSize(static_cast<float>(size));
    }
    _fontSize = size;
    rendererChanged();
}

void TextField::setFontName(const std::string& name)
{
    if (FileUtils::getInstance()->isFileExist(name)) {
        TrueTypeFontSpec spec = _textFieldRenderer->getTrueTypeSpec();
        spec.fontFilePath = name;
        spec.fontSize = static_cast<float>(_fontSize);
        _textFieldRenderer->setTrueTypeSpec(spec);
        _fontType = FontType::TTF;
    } else {
        _textFieldRenderer->setSystemFontName(name);
        if (_fontType == FontType::TTF) {
            _textFieldRenderer->requestSystemFontRefresh();
        }
        _fontType = FontType::SYSTEM;
    }
    _fontName = name;
    rendererChanged();
}

// ---- limit and password ----

void TextField::setMaxLengthEnabled(bool enabled)
{
    _textFieldRenderer->setMaxLengthEnabled(enabled);
}

bool TextField::isMaxLengthEnabled() const
{
    return _textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    _textFieldRenderer->setMaxLength(length);
    setString(getString());
}

int TextField::getMaxLength() const
{
    return _textFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enabled)
{
    _textFieldRenderer->setSecureTextEntry(enabled);
}

bool TextField::isPasswordEnabled() const
{
    return _textFieldRenderer->isSecureTextEntry();
}

void TextField::setPasswordStyleText(const std::string& styleText)
{
    _textFieldRenderer->setPasswordTextStyle(styleText);
    setString(getString());
}

const std::string& TextField::getPasswordStyleText() const
{
    return _textFieldRenderer->getPasswordTextStyle();
}

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

// ---- touches and input method ----

bool TextField::hitTest(const Vec2& point, const Camera* camera, Vec3* nodePoint) const
{
    if (!_useTouchArea) {
        return Widget::hitTest(point, camera, nodePoint);
    }
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    const Rect area((size.width - _touchWidth) * anchor.x, (size.height - _touchHeight) * anchor.y,
        _touchWidth, _touchHeight);
    if (camera) {
        return isScreenPointInRect(point, camera, getWorldToNodeTransform(), area, nullptr);
    }
    return area.containsPoint(convertToNodeSpace(point));
}

bool TextField::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        if (isFocusEnabled()) {
            requestFocus();
        }
        _textFieldRenderer->attachWithIME();
    } else {
        didNotSelectSelf();
    }
    return claimed;
}

void TextField::didNotSelectSelf()
{
    _textFieldRenderer->detachWithIME();
}

void TextField::onEnter()
{
    Widget::onEnter();
    scheduleUpdate();
}

void TextField::update(float)
{
    UIKLTextField* renderer = _textFieldRenderer;
    if (renderer->getDetachWithIMEFlag()) {
        renderer->setDetachWithIMEFlag(false);
        sendEvent(EventType::DETACH_WITH_IME);
    }
    if (renderer->getAttachWithIMEFlag()) {
        renderer->setAttachWithIMEFlag(false);
        sendEvent(EventType::ATTACH_WITH_IME);
    }
    if (renderer->getDeleteBackwardFlag()) {
        renderer->setDeleteBackwardFlag(false);
        rendererChanged();
        sendEvent(EventType::DELETE_BACKWARD);
    }
    if (renderer->getEnterPressedFlag()) {
        renderer->setEnterPressedFlag(false);
        sendEvent(EventType::ENTER);
    }
    if (renderer->getInsertTextFlag()) {
        renderer->setInsertTextFlag(false);
        rendererChanged();
        sendEvent(EventType::INSERT_TEXT);
    }
}

void TextField::addEventListenerTextField(Ref* target, SEL_TextFieldEvent selector)
{
    _textFieldEventListener = target;
    _textFieldEventSelector = selector;
}

void TextField::sendEvent(EventType type)
{
    retain();
    if (_textFieldEventListener && _textFieldEventSelector) {
        (_textFieldEventListener->*_textFieldEventSelector)(this, static_cast<TextFieldEventType>(type));
    }
    if (_eventCallback) {
        _eventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(type));
    }
    release();
}

// ---- sizes ----

Size TextField::getAutoRenderSize()
{
    Size size = _textFieldRenderer->getContentSize();
    if (!_ignoreSize) {
        _textFieldRenderer->setDimensions(0, 0);
        size = _textFieldRenderer->getContentSize();
        _textFieldRenderer->setDimensions(getContentSize().width, getContentSize().height);
    }
    return size;
}

Node* TextField::getVirtualRenderer()
{
    return _textFieldRenderer;
}

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size::ZERO;
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    if (!_textFieldRendererAdaptDirty) {
        return;
    }
    const Size& size = getContentSize();
    if (!_ignoreSize) {
        _textFieldRenderer->setDimensions(size.width, size.height);
    }
    _textFieldRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    _textFieldRendererAdaptDirty = false;
}

// ---- cloning ----

void TextField::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<TextField*>(widget);
    if (!model) {
        return;
    }
    UIKLTextField* source = model->_textFieldRenderer;
    setString(source->getString());
    setPlaceHolder(source->getPlaceHolder());
    setFontSize(model->_fontSize);
    setFontName(model->_fontName);
    _textFieldRenderer->setMaxLengthEnabled(source->isMaxLengthEnabled());
    setMaxLength(source->getMaxLength());
    setPasswordEnabled(source->isSecureTextEntry());
    setPasswordStyleText(source->getPasswordTextStyle());
    _textFieldRenderer->setAttachWithIMEFlag(source->getAttachWithIMEFlag());
    _textFieldRenderer->setDetachWithIMEFlag(source->getDetachWithIMEFlag());
    _textFieldRenderer->setInsertTextFlag(source->getInsertTextFlag());
    _textFieldRenderer->setDeleteBackwardFlag(source->getDeleteBackwardFlag());
    _eventCallback = model->_eventCallback;
    _ccEventCallback = model->_ccEventCallback;
    _textFieldEventListener = model->_textFieldEventListener;
    _textFieldEventSelector = model->_textFieldEventSelector;
}

} // namespace kiln::ui
