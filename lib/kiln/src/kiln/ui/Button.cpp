#include "kiln/ui/Button.h"

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/ui/ImageView.h"
#include "kiln/ui/Scale9Sprite.h"

#include <algorithm>
#include <cctype>

namespace kiln::ui {

namespace {

const ObjectFactory::TypeInfo buttonType("Button", [] { return static_cast<Ref*>(Button::create()); });

constexpr float kPressActionDuration = 0.05f;

void loadInto(Scale9Sprite* renderer, const std::string& file, Widget::TextureResType texType)
{
    if (texType == Widget::TextureResType::LOCAL) {
        renderer->initWithFile(file);
    } else {
        renderer->initWithSpriteFrameName(file);
    }
}

bool isBitmapFontFile(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".fnt") != std::string::npos;
}

} // namespace

Button* Button::create()
{
    return createAutoreleased(new Button(), [](Button* button) { return button->init(); });
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
    const std::string& disableImage, TextureResType texType)
{
    return createAutoreleased(new Button(),
        [&](Button* button) { return button->init(normalImage, selectedImage, disableImage, texType); });
}

bool Button::init()
{
    return Widget::init();
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
    const std::string& disableImage, TextureResType texType)
{
    if (!Widget::init()) {
        return false;
    }
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    for (Scale9Sprite* renderer :
        { _buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer }) {
        renderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
        addProtectedChild(renderer, -2, -1);
    }
    _normalTextureSize = getContentSize();
    _pressedTextureSize = getContentSize();
    _disabledTextureSize = getContentSize();
}

void Button::createTitleRenderer()
{
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, -1, -1);
}

// ---- pictures ----

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
    TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    _normalFileName = normal;
    _normalTexType = texType;
    if (!normal.empty()) {
        loadInto(_buttonNormalRenderer, normal, texType);
    }
    // A size rule that keeps the size asked for starts from the picture's size.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _buttonNormalRenderer->getContentSize();
    }
    setupNormalTexture(!normal.empty());
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    _clickedFileName = selected;
    _pressedTexType = texType;
    if (!selected.empty()) {
        loadInto(_buttonClickedRenderer, selected, texType);
    }
    setupPressedTexture(!selected.empty());
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    _disabledFileName = disabled;
    _disabledTexType = texType;
    if (!disabled.empty()) {
        loadInto(_buttonDisabledRenderer, disabled, texType);
    }
    setupDisabledTexture(!disabled.empty());
}

void Button::setupNormalTexture(bool loaded)
{
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    if (_unifySize) {
        if (!_scale9Enabled) {
            updateContentSizeWithTextureSize(getNormalSize());
        }
    } else {
        updateContentSizeWithTextureSize(_normalTextureSize);
    }
    _normalTextureLoaded = loaded;
    _normalTextureAdaptDirty = true;
}

void Button::setupPressedTexture(bool loaded)
{
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _pressedTextureLoaded = loaded;
    _pressedTextureAdaptDirty = true;
}

void Button::setupDisabledTexture(bool loaded)
{
    _disabledTextureSize = _buttonDisabledRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _disabledTextureLoaded = loaded;
    _disabledTextureAdaptDirty = true;
}

// ---- nine-slice ----

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    _capInsetsNormal = ImageView::restrictCapInsets(capInsets, _normalTextureSize);
    if (_scale9Enabled) {
        _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
    }
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = ImageView::restrictCapInsets(capInsets, _pressedTextureSize);
    if (_scale9Enabled) {
        _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
    }
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = ImageView::restrictCapInsets(capInsets, _disabledTextureSize);
    if (_scale9Enabled) {
        _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
    }
}

void Button::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled) {
        return;
    }
    _scale9Enabled = enabled;
    const auto type = enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    _buttonNormalRenderer->setRenderingType(type);
    _buttonClickedRenderer->setRenderingType(type);
    _buttonDisabledRenderer->setRenderingType(type);
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    if (_unifySize) {
        updateContentSize();
        return;
    }
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

// ---- press states ----

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);

    if (_pressedTextureLoaded) {
        if (!_pressedActionEnabled) {
            return;
        }
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1.0f);
        _buttonClickedRenderer->setScale(1.0f);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            if (_unifySize) {
                _titleRenderer->runAction(ScaleTo::create(kPressActionDuration, 1.0f, 1.0f));
            } else {
                _titleRenderer->setScaleX(1.0f);
                _titleRenderer->setScaleY(1.0f);
            }
        }
        return;
    }
    _buttonNormalRenderer->stopAllActions();
    _buttonNormalRenderer->setScale(1.0f);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScaleX(1.0f);
        _titleRenderer->setScaleY(1.0f);
    }
}

void Button::onPressStateChangedToPressed()
{
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    const float zoomed = 1.0f + _zoomScale;

    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (!_pressedActionEnabled) {
            return;
        }
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        _buttonClickedRenderer->runAction(ScaleTo::create(kPressActionDuration, zoomed, zoomed));
        _buttonNormalRenderer->setScale(zoomed, zoomed);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->runAction(ScaleTo::create(kPressActionDuration, zoomed, zoomed));
        }
        return;
    }
    // Without a pressed picture the normal one zooms at once, animated or not.
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(true);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->stopAllActions();
    _buttonNormalRenderer->setScale(zoomed, zoomed);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScaleX(zoomed);
        _titleRenderer->setScaleY(zoomed);
    }
}

void Button::onPressStateChangedToDisabled()
{
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normalTextureLoaded) {
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
}

// ---- sizes ----

Node* Button::getVirtualRenderer()
{
    if (!_bright) {
        return _buttonDisabledRenderer;
    }
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

Size Button::getVirtualRendererSize() const
{
    if (_unifySize) {
        return getNormalSize();
    }
    if (_titleRenderer && !_normalTextureLoaded && !_titleRenderer->getString().empty()) {
        return _titleRenderer->getContentSize();
    }
    return _normalTextureSize;
}

Size Button::getNormalSize() const
{
    const Size title = _titleRenderer ? _titleRenderer->getContentSize() : Size::ZERO;
    const Size image = _buttonNormalRenderer ? _buttonNormalRenderer->getContentSize() : Size::ZERO;
    return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

void Button::updateContentSize()
{
    if (_unifySize) {
        ProtectedNode::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
        return;
    }
    if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    }
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    centreTitle();
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::centreTitle()
{
    if (_titleRenderer) {
        const Size& size = getContentSize();
        _titleRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

void Button::adaptRenderers()
{
    const Size& size = getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    auto fit = [&](Scale9Sprite* renderer, bool& dirty) {
        if (dirty) {
            renderer->setPreferredSize(size);
            renderer->setPosition(centre);
            dirty = false;
        }
    };
    fit(_buttonNormalRenderer, _normalTextureAdaptDirty);
    fit(_buttonClickedRenderer, _pressedTextureAdaptDirty);
    fit(_buttonDisabledRenderer, _disabledTextureAdaptDirty);
}

// ---- title ----

void Button::setTitleText(const std::string& text)
{
    if (text == getTitleText()) {
        return;
    }
    if (!_titleRenderer) {
        createTitleRenderer();
    }
    _titleRenderer->setString(text);
    setTitleFontSize(static_cast<float>(_fontSize));
    updateContentSize();
    centreTitle();
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color)
{
    if (!_titleRenderer) {
        createTitleRenderer();
    }
    _titleRenderer->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const
{
    return _titleRenderer ? Color3B(_titleRenderer->getTextColor()) : Color3B::WHITE;
}

void Button::setTitleFontSize(float size)
{
    if (!_titleRenderer) {
        createTitleRenderer();
    }
    _fontSize = static_cast<int>(size);
    switch (_fontType) {
    case FontType::SYSTEM:
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
        break;
    case FontType::TTF: {
        TrueTypeFontSpec spec = _titleRenderer->getTrueTypeSpec();
        spec.fontSize = static_cast<float>(_fontSize);
        _titleRenderer->setTrueTypeSpec(spec);
        break;
    }
    case FontType::BMFONT:
        // A bitmap font has its own size; the title keeps it.
        return;
    }
    updateContentSize();
}

void Button::setTitleFontName(const std::string& fontName)
{
    if (!_titleRenderer) {
        createTitleRenderer();
    }
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        if (isBitmapFontFile(fontName)) {
            _titleRenderer->setBitmapFontFile(fontName, Vec2::ZERO);
            _fontType = FontType::BMFONT;
        } else {
            TrueTypeFontSpec spec = _titleRenderer->getTrueTypeSpec();
            spec.fontFilePath = fontName;
            spec.fontSize = static_cast<float>(_fontSize);
            _titleRenderer->setTrueTypeSpec(spec);
            _fontType = FontType::TTF;
        }
    } else {
        _titleRenderer->setSystemFontName(fontName);
        if (_fontType == FontType::TTF) {
            _titleRenderer->requestSystemFontRefresh();
        }
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
        _fontType = FontType::SYSTEM;
    }
    _fontName = fontName;
    updateContentSize();
}

std::string Button::getTitleFontName() const
{
    if (!_titleRenderer) {
        return _fontName;
    }
    switch (_fontType) {
    case FontType::SYSTEM:
        return _titleRenderer->getSystemFontName();
    case FontType::TTF:
        return _titleRenderer->getTrueTypeSpec().fontFilePath;
    case FontType::BMFONT:
        return _titleRenderer->getBitmapFontFile();
    }
    return _fontName;
}

// ---- cloning ----

void Button::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Button*>(widget);
    if (!model) {
        return;
    }
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);

    model->_buttonNormalRenderer->copyTo(_buttonNormalRenderer);
    _normalFileName = model->_normalFileName;
    _normalTextureSize = model->_normalTextureSize;
    _normalTexType = model->_normalTexType;
    _normalTextureLoaded = model->_normalTextureLoaded;
    setupNormalTexture(!_normalFileName.empty());

    model->_buttonClickedRenderer->copyTo(_buttonClickedRenderer);
    _clickedFileName = model->_clickedFileName;
    _pressedTextureSize = model->_pressedTextureSize;
    _pressedTexType = model->_pressedTexType;
    _pressedTextureLoaded = model->_pressedTextureLoaded;
    setupPressedTexture(!_clickedFileName.empty());

    model->_buttonDisabledRenderer->copyTo(_buttonDisabledRenderer);
    _disabledFileName = model->_disabledFileName;
    _disabledTextureSize = model->_disabledTextureSize;
    _disabledTexType = model->_disabledTexType;
    _disabledTextureLoaded = model->_disabledTextureLoaded;
    setupDisabledTexture(!_disabledFileName.empty());

    setCapInsetsNormalRenderer(model->_capInsetsNormal);
    setCapInsetsPressedRenderer(model->_capInsetsPressed);
    setCapInsetsDisabledRenderer(model->_capInsetsDisabled);
    if (model->_titleRenderer) {
        setTitleText(model->getTitleText());
        setTitleFontName(model->getTitleFontName());
        setTitleFontSize(static_cast<float>(model->_fontSize));
        setTitleColor(model->getTitleColor());
    }
    _pressedActionEnabled = model->_pressedActionEnabled;
    _zoomScale = model->_zoomScale;
}

} // namespace kiln::ui
