#include "kiln/ui/Text.h"

#include "kiln/2d/Label.h"
#include "kiln/platform/FileUtils.h"

namespace kiln::ui {

Text* Text::create()
{
    return createAutoreleased(new Text(), [](Text* text) { return text->init(); });
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return createAutoreleased(
        new Text(), [&](Text* widget) { return widget->init(text, fontName, fontSize); });
}

bool Text::init()
{
    return Widget::init();
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize)
{
    if (!Widget::init()) {
        return false;
    }
    setFontName(fontName);
    setFontSize(fontSize);
    setString(text);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    _labelRenderer->setSystemFontName(_fontName);
    _labelRenderer->setSystemFontSize(_fontSize);
    addProtectedChild(_labelRenderer, -1, -1);
}

void Text::labelChanged()
{
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

// ---- text and font ----

void Text::setString(const std::string& text)
{
    if (text == _labelRenderer->getString()) {
        return;
    }
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

void Text::setFontName(const std::string& name)
{
    if (FileUtils::getInstance()->isFileExist(name)) {
        TrueTypeFontSpec spec = _labelRenderer->getTrueTypeSpec();
        spec.fontFilePath = name;
        spec.fontSize = _fontSize;
        _labelRenderer->setTrueTypeSpec(spec);
        _type = Type::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        if (_type == Type::TTF) {
            _labelRenderer->requestSystemFontRefresh();
        }
        _type = Type::SYSTEM;
    }
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(float size)
{
    if (_type == Type::TTF) {
        TrueTypeFontSpec spec = _labelRenderer->getTrueTypeSpec();
        spec.fontSize = size;
        _labelRenderer->setTrueTypeSpec(spec);
    } else {
        _labelRenderer->setSystemFontSize(size);
    }
    _fontSize = size;
    labelChanged();
}

// ---- layout of the text ----

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(size.width, size.height);
    if (!_ignoreSize) {
        _customSize = size;
    }
    labelChanged();
}

Size Text::getTextAreaSize() const
{
    return _labelRenderer->getDimensions();
}

void Text::setTextHorizontalAlignment(HorizontalTextAlign alignment)
{
    _labelRenderer->setHorizontalAlignment(alignment);
    labelChanged();
}

HorizontalTextAlign Text::getTextHorizontalAlignment() const
{
    return _labelRenderer->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(VerticalTextAlign alignment)
{
    _labelRenderer->setVerticalAlignment(alignment);
    labelChanged();
}

VerticalTextAlign Text::getTextVerticalAlignment() const
{
    return _labelRenderer->getVerticalAlignment();
}

void Text::setTextColor(const Color4B& color)
{
    _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _labelRenderer->getTextColor();
}

// ---- effects ----

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    _labelRenderer->enableShadow(color, offset, blurRadius);
}

void Text::enableOutline(const Color4B& color, int outlineSize)
{
    _labelRenderer->enableOutline(color, outlineSize);
    labelChanged();
}

void Text::enableGlow(const Color4B& color)
{
    if (_type == Type::TTF) {
        _labelRenderer->enableGlow(color);
    }
}

void Text::disableEffect()
{
    _labelRenderer->disableEffect();
    labelChanged();
}

// ---- sizes ----

Size Text::getAutoRenderSize()
{
    Size size = _labelRenderer->getContentSize();
    if (!_ignoreSize) {
        _labelRenderer->setDimensions(0, 0);
        size = _labelRenderer->getContentSize();
        _labelRenderer->setDimensions(getContentSize().width, getContentSize().height);
    }
    return size;
}

Node* Text::getVirtualRenderer()
{
    return _labelRenderer;
}

Size Text::getVirtualRendererSize() const
{
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    if (!_labelRendererAdaptDirty) {
        return;
    }
    _labelRendererAdaptDirty = false;
    const Size& size = getContentSize();
    if (_ignoreSize) {
        _labelRenderer->setScale(1.0f);
        _normalScaleValueX = 1.0f;
        _normalScaleValueY = 1.0f;
    } else {
        _labelRenderer->setDimensions(size.width, size.height);
        const Size textSize = _labelRenderer->getContentSize();
        if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
            _labelRenderer->setScale(1.0f);
            return;
        }
        const float scaleX = size.width / textSize.width;
        const float scaleY = size.height / textSize.height;
        _labelRenderer->setScaleX(scaleX);
        _labelRenderer->setScaleY(scaleY);
        _normalScaleValueX = scaleX;
        _normalScaleValueY = scaleY;
    }
    _labelRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
}

// ---- press zoom ----

void Text::onPressStateChangedToNormal()
{
    if (!_touchScaleChangeEnabled) {
        return;
    }
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed()
{
    if (!_touchScaleChangeEnabled) {
        return;
    }
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

// ---- cloning ----

void Text::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Text*>(widget);
    if (!model) {
        return;
    }
    Label* source = model->_labelRenderer;
    setFontName(model->_fontName);
    setFontSize(model->_fontSize);
    setTextColor(source->getTextColor());
    setString(source->getString());
    _touchScaleChangeEnabled = model->_touchScaleChangeEnabled;
    setTextHorizontalAlignment(source->getHorizontalAlignment());
    setTextVerticalAlignment(source->getVerticalAlignment());
    setTextAreaSize(source->getDimensions());
    setContentSize(model->getContentSize());

    const Color4B effectColor(source->getEffectColor());
    switch (source->getLabelEffectType()) {
    case TextEffect::GLOW:
        enableGlow(effectColor);
        break;
    case TextEffect::OUTLINE:
        enableOutline(effectColor, source->getOutlineSize());
        break;
    default:
        break;
    }
    if (source->isShadowEnabled()) {
        _labelRenderer->enableShadow(Color4B(source->getShadowColor()), source->getShadowOffset(),
            static_cast<int>(source->getShadowBlurRadius()));
    }
}

} // namespace kiln::ui
