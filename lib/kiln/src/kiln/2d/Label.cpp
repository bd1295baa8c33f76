// Label: model, font selection, creation, reset and destruction. Layout lives in
// LabelLayout.cpp, effects and drawing in LabelRendering.cpp.

#include "kiln/2d/Label.h"

#include <algorithm>

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/FileUtils.h"

#include <cmath>

namespace kiln {

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;

float contentScaleFactor()
{
    Director* director = Director::getInstanceIfExists();
    return director ? director->getContentScaleFactor() : 1.0f;
}

} // namespace

Label::Label(HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;

    _purgeTextureListener
        = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) {
              if (_fontAtlas && _currentLabelType == LabelKind::TRUE_TYPE
                  && event->getUserData() == _fontAtlas) {
                  for (auto& entry : _letters)
                      entry.second->setTexture(nullptr);
                  dropBatchNodes();
                  releaseFontAtlas();
              }
          });
    _eventDispatcher->addEventListenerWithFixedPriority(_purgeTextureListener, 1);

    _resetTextureListener
        = EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS, [this](EventCustom* event) {
              if (_fontAtlas && _currentLabelType == LabelKind::TRUE_TYPE
                  && event->getUserData() == _fontAtlas) {
                  // The purge above already gave the atlas back; forget it without a release.
                  _fontAtlas = nullptr;
                  setTrueTypeSpec(_fontConfig);
                  for (auto& entry : _letters)
                      getLetter(entry.first);
              }
          });
    _eventDispatcher->addEventListenerWithFixedPriority(_resetTextureListener, 2);
}

Label::~Label()
{
    if (_fontAtlas) {
        Node::removeAllChildrenWithCleanup(true);
        _letters.clear();
        _underlineNode = nullptr;
        dropBatchNodes();
        FontAtlasPool::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    if (_reusedLetter) {
        _reusedLetter->release();
        _reusedLetter = nullptr;
    }
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListener(_purgeTextureListener);
        _eventDispatcher->removeEventListener(_resetTextureListener);
    }
    if (_textSprite)
        _textSprite->release();
    if (_shadowSprite)
        _shadowSprite->release();
}

// ---- creation ----

Label* Label::create()
{
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
    const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    auto* label = new Label(hAlignment, vAlignment);
    label->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
    const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    auto* label = new Label(hAlignment, vAlignment);
    if (label->initWithTTF(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(
    const TrueTypeFontSpec& spec, const std::string& text, HorizontalTextAlign hAlignment, int maxLineWidth)
{
    auto* label = new Label(hAlignment);
    if (label->initWithTTF(spec, text, hAlignment, maxLineWidth)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text,
    HorizontalTextAlign hAlignment, int maxLineWidth, const Vec2& imageOffset)
{
    auto* label = new Label(hAlignment);
    if (label->setBitmapFontFile(bmfontPath, imageOffset, 0)) {
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        label->setString(text);
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    auto* label = new Label();
    if (label->setCharMap(plistFile)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithCharMap(
    const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new Label();
    if (label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new Label();
    if (label->setCharMap(texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
    const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    setSystemFontName(font);
    setSystemFontSize(fontSize);
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    setDimensions(dimensions.width, dimensions.height);
    setString(text);
    return true;
}

bool Label::initWithTTF(
    const TrueTypeFontSpec& spec, const std::string& text, HorizontalTextAlign hAlignment, int maxLineWidth)
{
    if (!FileUtils::getInstance()->isFileExist(spec.fontFilePath))
        return false;
    if (!setTrueTypeSpec(spec))
        return false;
    _hAlignment = hAlignment;
    setMaxLineWidth(static_cast<float>(maxLineWidth));
    setString(text);
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
    const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    if (!FileUtils::getInstance()->isFileExist(fontFilePath))
        return false;
    TrueTypeFontSpec spec;
    spec.fontFilePath = fontFilePath;
    spec.fontSize = fontSize;
    if (setTrueTypeSpec(spec)) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        setDimensions(dimensions.width, dimensions.height);
        setString(text);
    }
    return true;
}

// ---- font selection ----

bool Label::setTrueTypeSpec(const TrueTypeFontSpec& spec)
{
    _originalFontSize = spec.fontSize;
    return setTrueTypeSpecInternal(spec);
}

bool Label::setTrueTypeSpecInternal(const TrueTypeFontSpec& spec)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(spec);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelKind::TRUE_TYPE;
    setFontAtlas(atlas, spec.distanceFieldEnabled, true);
    _fontConfig = spec;
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = TextEffect::OUTLINE;
    } else {
        _currLabelEffect = TextEffect::NONE;
    }
    updateShaderProgram();
    if (spec.italics)
        enableItalics();
    if (spec.bold)
        enableBold();
    if (spec.underline)
        enableUnderline();
    if (spec.strikethrough)
        enableStrikethrough();
    return true;
}

bool Label::setBitmapFontFile(const std::string& bmfontFilePath, const Vec2& imageOffset, float fontSize)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (!atlas) {
        reset();
        return false;
    }
    if (std::fabs(fontSize) < kFloatEpsilon) {
        if (auto* font = dynamic_cast<FontFNT*>(atlas->getFont()))
            _bmFontSize = static_cast<float>(font->getOriginalFontSize()) / contentScaleFactor();
    } else if (fontSize > 0.0f) {
        _bmFontSize = fontSize;
    }
    _bmFontPath = bmfontFilePath;
    _currentLabelType = LabelKind::BITMAP_FONT;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& plistFile)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasCharMap(plistFile);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelKind::CHAR_MAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelKind::CHAR_MAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelKind::CHAR_MAP;
    setFontAtlas(atlas);
    return true;
}

void Label::setSystemFontName(const std::string& systemFont)
{
    if (systemFont == _systemFont)
        return;
    _systemFont = systemFont;
    _currentLabelType = LabelKind::SYSTEM_TEXT;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float fontSize)
{
    if (_systemFontSize == fontSize)
        return;
    _systemFontSize = fontSize;
    _originalFontSize = fontSize;
    _currentLabelType = LabelKind::SYSTEM_TEXT;
    _systemFontDirty = true;
}

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (atlas)
        _systemFontDirty = false;
    if (atlas == _fontAtlas) {
        // The pool handed out one more reference to the atlas already installed.
        if (atlas)
            FontAtlasPool::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        dropBatchNodes();
        FontAtlasPool::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _fontAtlas = atlas;
    if (!_reusedLetter) {
        _reusedLetter = Sprite::create();
        _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
        _reusedLetter->retain();
        _reusedLetter->setAnchorPoint(Vec2(0.0f, 1.0f));
    }
    if (_fontAtlas) {
        _lineHeight = _fontAtlas->getLineHeight();
        _contentDirty = true;
    }
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    if (_currentLabelType != LabelKind::TRUE_TYPE) {
        _currLabelEffect = TextEffect::NONE;
        updateShaderProgram();
    }
}

void Label::setSystemFontSpec(const SystemFontSpec& spec)
{
    setSystemFontName(spec.fontName);
    setSystemFontSize(static_cast<float>(spec.fontSize));
    _hAlignment = spec.alignment;
    _vAlignment = spec.vertAlignment;
    setDimensions(spec.dimensions.width, spec.dimensions.height);
    setTextColor(Color4B(spec.fontFillColor, spec.fontAlpha));
    // Strokes are not drawn for system text.
    _outlineSize = 0;
    if (spec.shadow.enabled) {
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(spec.shadow.opacity * 255)), spec.shadow.offset,
            static_cast<int>(spec.shadow.blur));
    }
}

SystemFontSpec Label::getSystemFontSpec() const
{
    SystemFontSpec spec;
    spec.fontName = _systemFont;
    // Sizes come from layouts: out-of-range values are held to what an int font size can be.
    spec.fontSize = _systemFontSize > 0.0f ? static_cast<int>(std::min(_systemFontSize, 65535.0f)) : 0;
    spec.alignment = _hAlignment;
    spec.vertAlignment = _vAlignment;
    spec.dimensions = Size(_labelWidth, _labelHeight);
    spec.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    spec.fontAlpha = _textColor.a;
    spec.shadow.enabled = false;
    spec.stroke.enabled = false;
    spec.enableWrap = _enableWrap;
    spec.overflow = static_cast<int>(_overflow);
    return spec;
}

// ---- text ----

void Label::setString(const std::string& text)
{
    if (text == _utf8Text)
        return;
    _utf8Text = text;
    _contentDirty = true;
    std::u16string utf16;
    if (StringUtils::UTF8ToUTF16(_utf8Text, utf16))
        _utf16Text = std::move(utf16);
}

int Label::getStringNumLines()
{
    if (_contentDirty || _systemFontDirty)
        updateContent();
    return _numberOfLines;
}

int Label::getStringLength()
{
    if (_contentDirty || _systemFontDirty)
        updateContent();
    return _lengthOfString;
}

// ---- reset ----

void Label::dropBatchNodes()
{
    for (SpriteBatchNode* batchNode : _batchNodes)
        batchNode->release();
    _batchNodes.clear();
    if (_reusedLetter)
        _reusedLetter->setBatchNode(nullptr);
}

void Label::releaseFontAtlas()
{
    if (_fontAtlas) {
        FontAtlasPool::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
}

void Label::reset()
{
    if (_textSprite) {
        _textSprite->release();
        _textSprite = nullptr;
    }
    if (_shadowSprite) {
        _shadowSprite->release();
        _shadowSprite = nullptr;
    }
    Node::removeAllChildrenWithCleanup(true);
    _underlineNode = nullptr;
    _letters.clear();
    dropBatchNodes();
    if (_reusedLetter) {
        _reusedLetter->release();
        _reusedLetter = nullptr;
    }
    _lettersInfo.clear();
    releaseFontAtlas();

    _currentLabelType = LabelKind::SYSTEM_TEXT;
    _currLabelEffect = TextEffect::NONE;
    _contentDirty = false;
    _numberOfLines = 0;
    _lengthOfString = 0;
    _utf16Text.clear();
    _utf8Text.clear();

    _fontConfig = TrueTypeFontSpec();
    _outlineSize = 0;
    _bmFontPath.clear();
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;
    _horizontalKernings.clear();
    _additionalKerning = 0.0f;
    _lineHeight = 0.0f;
    _lineSpacing = 0.0f;
    _maxLineWidth = 0.0f;
    _labelDimensions = Size();
    _labelWidth = 0.0f;
    _labelHeight = 0.0f;
    _lineBreakWithoutSpaces = false;
    _hAlignment = HorizontalTextAlign::LEFT;
    _vAlignment = VerticalTextAlign::TOP;

    _effectColorF = Color4F(0, 0, 0, 1);
    _textColor = Color4B::WHITE;
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);

    _shadowDirty = false;
    _shadowEnabled = false;
    _shadowBlurRadius = 0.0f;
    _uniformEffectColor = -1;
    _uniformEffectType = -1;
    _uniformTextColor = -1;
    _useDistanceField = false;
    _useA8Shader = false;
    _clipEnabled = false;
    _blendFuncDirty = false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _insideBounds = true;
    _isOpacityModifyRGB = false;
    _enableWrap = true;
    _bmFontSize = -1.0f;
    _bmfontScale = 1.0f;
    _overflow = OverflowMode::NONE;
    _originalFontSize = 0.0f;
    _boldEnabled = false;
    _strikethroughEnabled = false;
    setRotationSkewX(0.0f);
}

// ---- node overrides ----

std::string Label::getDescription() const
{
    return StringUtils::format("<Label | Tag = %d, Label = >", _tag) + _utf8Text;
}

const Size& Label::getContentSize() const
{
    if (_systemFontDirty || _contentDirty)
        const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const
{
    getContentSize();
    return Node::getBoundingBox();
}

void Label::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite)
        _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowSprite)
        _shadowSprite->setCameraMask(mask, applyChildren);
}

void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    _letters.clear();
    // The underline node was a child too.
    _underlineNode = nullptr;
}

void Label::removeChild(Node* child, bool cleanup)
{
    if (child && child == _underlineNode)
        _underlineNode = nullptr;
    for (auto it = _letters.begin(); it != _letters.end(); ++it) {
        if (it->second == child) {
            _letters.erase(it);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

Texture2D* Label::getTexture() const
{
    return _fontAtlas ? _fontAtlas->getTexture(0) : nullptr;
}

// ---- dimensions ----

void Label::setDimensions(float width, float height)
{
    if (_overflow == OverflowMode::RESIZE_HEIGHT)
        height = 0;
    if (height == _labelHeight && width == _labelWidth)
        return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(width, height);
    _maxLineWidth = width;
    _contentDirty = true;
    if (_overflow == OverflowMode::SHRINK && _originalFontSize > 0)
        restoreFontSize();
}

} // namespace kiln
