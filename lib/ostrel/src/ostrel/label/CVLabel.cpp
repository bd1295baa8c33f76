#include "ostrel/label/CVLabel.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/TextureAtlas.h"

#include <algorithm>
#include <vector>

namespace ostrel {

namespace {

constexpr const char* kProgramDistanceField = "CVShaderDistanceField";
constexpr const char* kProgramDistanceFieldOutline = "CVShaderDistanceFieldOutline";

float contentScaleFactor()
{
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    return director ? director->getContentScaleFactor() : 1.0f;
}

// The uniform locations of one of the two distance-field programs. Looked up once and
// kept; looked up again only when the program itself was made anew (a new GL context).
struct DistanceFieldUniforms {
    GLuint program = 0;
    GLint textColor = -1;
    GLint aaFeathering = -1;
    GLint offsetFactor = -1;
    GLint width = -1;
};

// The framework's programs are added to the engine's cache on first use.
kiln::GLProgram* frameworkProgram(const char* name)
{
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    if (!cache)
        return nullptr;
    kiln::GLProgram* program = cache->getGLProgram(name);
    if (!program) {
        kiln::registerFrameworkPrograms();
        program = cache->getGLProgram(name);
    }
    return program;
}

const DistanceFieldUniforms& uniformsOf(kiln::GLProgram* program, DistanceFieldUniforms& cache)
{
    if (cache.program != program->getProgram()) {
        cache.program = program->getProgram();
        cache.textColor = program->getUniformLocation("u_textColor");
        cache.aaFeathering = program->getUniformLocation("u_aaFeathering");
        cache.offsetFactor = program->getUniformLocation("u_offsetFactor");
        cache.width = program->getUniformLocation("u_width");
    }
    return cache;
}

kiln::Color4B modulate(const kiln::Color4B& colour, const kiln::Color3B& displayed, uint8_t opacity)
{
    return kiln::Color4B(static_cast<uint8_t>(colour.r * displayed.r / 255),
        static_cast<uint8_t>(colour.g * displayed.g / 255),
        static_cast<uint8_t>(colour.b * displayed.b / 255), static_cast<uint8_t>(colour.a * opacity / 255));
}

float strokeFeather(float width)
{
    const float w = std::clamp(width, 0.0f, 4.0f);
    return 0.5f - contentScaleFactor() * 0.5f * w * 0.25f / 4.0f;
}

} // namespace

CVLabel::CVLabel()
{
    _fonts = CVLabelFontRegistry::copyFonts();
    auto find = [this](const char* alias) -> std::shared_ptr<FontConfig> {
        auto it = _fonts.find(alias);
        return it == _fonts.end() ? nullptr : it->second;
    };
    _defaultFont = find("default");
    _numericFont = find("numeric");
}

CVLabel::~CVLabel()
{
    // The atlas is the font entry's, which may go with this label's members: let go of
    // what refers to it before the engine label's teardown.
    dropBatchNodes();
    _fontAtlas = nullptr;
}

bool CVLabel::init()
{
    return true;
}

// ---- creation ----

CVLabel* CVLabel::create()
{
    auto* label = new CVLabel();
    label->init();
    label->autorelease();
    return label;
}

CVLabel* CVLabel::create(
    const std::string& text, const kiln::Color4B& textColour, float fontSize, const std::string& fontAlias)
{
    CVLabel* label = create();
    label->setFontAlias(fontAlias);
    label->setString(text);
    label->setFontSize(fontSize);
    label->setTextColor(textColour);
    return label;
}

CVLabel* CVLabel::createWithStroke(const std::string& text, const kiln::Color4B& textColour, float fontSize,
    const kiln::Color4B& strokeColour, float strokeWidth, const std::string& fontAlias)
{
    CVLabel* label = create(text, textColour, fontSize, fontAlias);
    CVLabelTextStyle strokes;
    strokes.smallStroke.colour = strokeColour;
    strokes.smallStroke.width = strokeWidth;
    strokes.smallStroke.visible = true;
    const CVLabelTextStyle resolved = resolveStrokeWidths(strokes);
    label->setStrokes(resolved.smallStroke, resolved.largeStroke);
    return label;
}

CVLabel* CVLabel::createWithStrokes(const std::string& text, const kiln::Color4B& textColour, float fontSize,
    const kiln::Color4B& smallColour, float smallWidth, const kiln::Color4B& largeColour, float largeWidth,
    const std::string& fontAlias)
{
    CVLabel* label = create(text, textColour, fontSize, fontAlias);
    CVLabelTextStyle strokes;
    strokes.smallStroke = CVLabelStroke { smallColour, smallWidth, 0, 0, true };
    strokes.largeStroke = CVLabelStroke { largeColour, largeWidth, 0, 0, true };
    const CVLabelTextStyle resolved = resolveStrokeWidths(strokes);
    label->setStrokes(resolved.smallStroke, resolved.largeStroke);
    return label;
}

CVLabel* CVLabel::createWithStyle(const std::string& text, float fontSize, const std::string& styleName)
{
    return createWithStyle(text, fontSize, CVLabelStyles::getLabelStyle(styleName));
}

CVLabel* CVLabel::createWithStyle(const std::string& text, float fontSize, const CVLabelStyle& style)
{
    CVLabel* label = create(text, style.textColour, fontSize, "default");
    label->setStyle(style);
    return label;
}

// ---- fonts and text ----

void CVLabel::setFontAlias(const std::string& alias)
{
    if (alias == _fontAlias)
        return;
    _fontAlias = alias;
    if (_kind == kKindUndecided)
        return;
    // The same text again: only the font can change.
    const std::string text = _utf8Text;
    setString(text);
}

void CVLabel::setString(const std::string& text)
{
    std::u32string utf32;
    kiln::StringUtils::UTF8ToUTF32(text, utf32);

    if (_numericFont && CVLabelFontRegistry::isNumericText(utf32)) {
        _currentFont = _numericFont;
    } else {
        auto it = _fonts.find(_fontAlias);
        _currentFont = it != _fonts.end() ? it->second : _defaultFont;
    }

    const bool drawable = _currentFont && _currentFont->canDraw(utf32);
    if (drawable) {
        if (_kind == kKindDistanceField && _fontConfig.fontFilePath == _currentFont->fontFile) {
            replaceText(text);
            return;
        }
        _kind = kKindDistanceField;
        initAsDistanceField(text);
    } else {
        if (_kind == kKindSystemFont
            && _systemFont == (_currentFont ? _currentFont->fontFile : std::string())) {
            replaceText(text);
            return;
        }
        _kind = kKindSystemFont;
        initAsSystemFont(text);
    }
    onFontChanged();
}

void CVLabel::replaceText(const std::string& text)
{
    if (text == _utf8Text)
        return;
    // Letters taken out one by one belong to the old layout.
    std::vector<kiln::Node*> letters;
    for (auto& entry : _letters)
        letters.push_back(entry.second);
    _letters.clear();
    for (kiln::Node* letter : letters)
        kiln::Node::removeChild(letter, true);
    Label::setString(text);
}

void CVLabel::initAsDistanceField(const std::string& text)
{
    _systemFont.clear();
    _systemFontSize = 0;
    kiln::TrueTypeFontSpec spec;
    spec.fontFilePath = _currentFont->fontFile;
    spec.fontSize = _originalFontSize;
    spec.distanceFieldEnabled = true;
    const kiln::HorizontalTextAlign hAlignment = _hAlignment;
    const float maxLineWidth = _maxLineWidth;
    setTrueTypeSpec(spec);
    _hAlignment = hAlignment;
    setMaxLineWidth(maxLineWidth);
    replaceText(text);
    _contentDirty = true;
}

void CVLabel::initAsSystemFont(const std::string& text)
{
    const float size = _originalFontSize;
    const kiln::Size dimensions(_labelWidth, _labelHeight);
    // The atlas is given back on the next content update.
    _systemFont = _currentFont ? _currentFont->fontFile : std::string();
    _systemFontSize = size;
    _originalFontSize = size;
    _currentLabelType = kiln::LabelKind::SYSTEM_TEXT;
    _systemFontDirty = true;
    _useDistanceField = false;
    _useA8Shader = false;
    _fontConfig = kiln::TrueTypeFontSpec();
    if (_currLabelEffect == kiln::TextEffect::OUTLINE)
        _currLabelEffect = kiln::TextEffect::NONE;
    Label::updateShaderProgram();
    setDimensions(dimensions.width, dimensions.height);
    replaceText(text);
    _contentDirty = true;
}

void CVLabel::onFontChanged()
{
    _styleDirty = true;
    updateFontScales();
    if (!_lineBreakSetByUser)
        Label::setLineBreakWithoutSpace(_currentFont && _currentFont->lineBreakWithoutSpaces != 0);
}

void CVLabel::updateFontScales()
{
    if (_kind == kKindDistanceField && _fontConfig.fontSize > 0) {
        _fontScale = _fontConfig.fontSize / CVLabelFontRegistry::kAtlasFontSize;
        _inverseFontScale = CVLabelFontRegistry::kAtlasFontSize / _fontConfig.fontSize;
    } else if (_kind == kKindSystemFont) {
        _fontScale = 1;
        _inverseFontScale = 1;
    }
}

void CVLabel::setFontSize(float size)
{
    if (size == _originalFontSize)
        return;
    if (_kind == kKindDistanceField) {
        kiln::TrueTypeFontSpec spec = _fontConfig;
        spec.fontSize = size;
        setTrueTypeSpec(spec);
    } else if (_kind == kKindSystemFont) {
        setSystemFontSize(size);
    } else {
        // Before the first text the size waits for the font that text chooses.
        _originalFontSize = size;
    }
}

bool CVLabel::setTrueTypeSpecInternal(const kiln::TrueTypeFontSpec& spec)
{
    kiln::FontAtlas* atlas = _currentFont ? _currentFont->atlas : nullptr;
    if (!atlas)
        return false;
    _currentLabelType = kiln::LabelKind::TRUE_TYPE;
    // The atlas is the font's, shared by its labels and kept alive by the font entry;
    // it is not one of the pool's, so the label takes no reference of its own.
    setFontAtlas(atlas, spec.distanceFieldEnabled, true);
    if (spec.fontSize != _fontConfig.fontSize)
        _contentDirty = true;
    _fontConfig = spec;
    _currLabelEffect = _fontConfig.outlineSize > 0 ? kiln::TextEffect::OUTLINE : kiln::TextEffect::NONE;
    updateShaderProgram();
    updateFontScales();
    return true;
}

void CVLabel::updateBitmapFontScale()
{
    _bmfontScale = _fontScale;
}

void CVLabel::updateLetterSpriteScale(kiln::Sprite* sprite)
{
    if (_kind == kKindDistanceField && _fontConfig.fontSize > 0)
        sprite->setScale(_fontScale);
    else if (_fontConfig.fontSize == 0)
        sprite->setScale(0);
    else
        sprite->setScale(1);
}

// ---- style ----

void CVLabel::setTextColor(const kiln::Color4B& colour)
{
    _textColour = colour;
    updateTextColor();
}

void CVLabel::updateTextColor()
{
    if (_textStyle.gradient.enabled)
        return;
    Label::setTextColor(_textStyle.gradient.grayscale ? CVLabelStyles::grey(_textColour) : _textColour);
}

void CVLabel::setStrokes(const CVLabelStroke& smallStroke, const CVLabelStroke& largeStroke)
{
    if (smallStroke.visible) {
        const float width = _kind == kKindSystemFont ? smallStroke.width * 2 : smallStroke.width;
        // The outline size only switches the effect on; the drawn width follows the stroke.
        enableOutline(smallStroke.colour, std::max(1, static_cast<int>(width)));
        _contentDirty = true;
    } else {
        disableEffect(kiln::TextEffect::OUTLINE);
    }
    _textStyle.smallStroke = smallStroke;
    _textStyle.largeStroke = largeStroke;
}

void CVLabel::setGradient(const CVLabelGradient& gradient)
{
    _textStyle.gradient.top = gradient.top;
    _textStyle.gradient.bottom = gradient.bottom;
    _textStyle.gradient.enabled = gradient.enabled;
    updateColor();
    updateTextColor();
}

void CVLabel::setGrayscale(bool grayscale)
{
    _textStyle.gradient.grayscale = grayscale;
    updateTextColor();
}

void CVLabel::setTextStyle(const CVLabelTextStyle& textStyle)
{
    setStrokes(textStyle.smallStroke, textStyle.largeStroke);
    setGradient(textStyle.gradient);
    setGrayscale(textStyle.gradient.grayscale);
    _textStyle = textStyle;
    _styleDirty = false;
}

void CVLabel::setItalics(bool italics)
{
    if (getRotationSkewX() != 0 && getRotationSkewY() != 0)
        return;
    if (italics)
        enableItalics();
    else
        disableEffect(kiln::TextEffect::ITALICS);
}

void CVLabel::setUnderline(bool underline)
{
    if (underline)
        enableUnderline();
    else
        disableEffect(kiln::TextEffect::UNDERLINE);
}

void CVLabel::setStyle(const CVLabelStyle& style)
{
    setFontAlias(style.fontAlias);
    setTextColor(style.textColour);
    setItalics(style.italics);
    setUnderline(style.underline);
    if (style.fontSize > 0)
        setFontSize(style.fontSize);
    setTextStyle(style.textStyle);
}

void CVLabel::setStyle(const std::string& styleName)
{
    // A copy: applying it may run code that registers styles.
    const CVLabelStyle style = CVLabelStyles::getLabelStyle(styleName);
    setStyle(style);
}

// ---- layout ----

void CVLabel::setLineSpacingPercent(float percent)
{
    if (percent == _lineSpacingPercent)
        return;
    _lineSpacingPercent = percent;
    setLineSpacing((_lineSpacingPercent - 1) * _lineHeight * _fontScale / contentScaleFactor());
}

void CVLabel::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    Label::setLineBreakWithoutSpace(breakWithoutSpace);
    _lineBreakSetByUser = true;
}

void CVLabel::updateContent()
{
    if (_styleDirty)
        setTextStyle(_textStyle);
    updateBitmapFontScale();
    setLineSpacing((_lineSpacingPercent - 1) * _lineHeight * _fontScale / contentScaleFactor());
    Label::updateContent();
    if (!_useDistanceField)
        return;

    _textFeather = kiln::Vec2(0.5f, 0.5f);
    if (_currLabelEffect == kiln::TextEffect::OUTLINE) {
        kiln::FontFreeType* face = _currentFont ? _currentFont->getFace() : nullptr;
        const float atlasWidth = face ? static_cast<float>(face->getAtlasPageWidth()) : 0.0f;
        const float atlasHeight = face ? static_cast<float>(face->getAtlasPageHeight()) : 0.0f;
        auto offsetFactor = [&](const CVLabelStroke& stroke) {
            return kiln::Vec2(atlasWidth > 0 ? stroke.offsetX / atlasWidth : 0.0f,
                atlasHeight > 0 ? stroke.offsetY / atlasHeight : 0.0f);
        };
        if (_textStyle.smallStroke.visible) {
            const float feather = strokeFeather(_textStyle.smallStroke.width);
            _smallStrokeFeather = kiln::Vec2(feather, feather);
            _smallStrokeOffsetFactor = offsetFactor(_textStyle.smallStroke);
        }
        if (_textStyle.largeStroke.visible) {
            const float feather = strokeFeather(_textStyle.largeStroke.width);
            _largeStrokeFeather = kiln::Vec2(feather, feather);
            _largeStrokeOffsetFactor = offsetFactor(_textStyle.largeStroke);
        }
    }
    _edgeWidth = 0.25f / (CVLabelFontRegistry::kDistanceMapSpread * _fontScale);
}

// ---- colour and drawing ----

void CVLabel::updateColor()
{
    const bool grey = _textStyle.gradient.grayscale;
    auto strokeColour = [&](const CVLabelStroke& stroke) {
        kiln::Color4B colour = modulate(stroke.colour, _displayedColor, _displayedOpacity);
        return kiln::Color4F(grey ? CVLabelStyles::grey(colour) : colour);
    };
    if (_textStyle.smallStroke.visible)
        _effectColorF = strokeColour(_textStyle.smallStroke);
    if (_textStyle.largeStroke.visible)
        _largeStrokeColour = strokeColour(_textStyle.largeStroke);

    if (!_textStyle.gradient.enabled || _kind != kKindDistanceField) {
        Label::updateColor();
        return;
    }
    if (_batchNodes.empty())
        return;
    auto cornerColour = [&](const kiln::Color3B& colour) {
        kiln::Color4B c = modulate(kiln::Color4B(colour, 255), _displayedColor, _displayedOpacity);
        if (_isOpacityModifyRGB) {
            c.r = static_cast<uint8_t>(c.r * c.a / 255);
            c.g = static_cast<uint8_t>(c.g * c.a / 255);
            c.b = static_cast<uint8_t>(c.b * c.a / 255);
        }
        return grey ? CVLabelStyles::grey(c) : c;
    };
    const kiln::Color4B top = cornerColour(_textStyle.gradient.top);
    const kiln::Color4B bottom = cornerColour(_textStyle.gradient.bottom);
    for (kiln::SpriteBatchNode* batchNode : _batchNodes) {
        kiln::TextureAtlas* atlas = batchNode->getTextureAtlas();
        const ssize_t count = atlas->getTotalQuads();
        kiln::V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (ssize_t i = 0; i < count; ++i) {
            quads[i].tl.colors = top;
            quads[i].tr.colors = top;
            quads[i].bl.colors = bottom;
            quads[i].br.colors = bottom;
            atlas->updateQuad(&quads[i], i);
        }
    }
}

void CVLabel::updateShaderProgram()
{
    if (_useDistanceField && _currentLabelType == kiln::LabelKind::TRUE_TYPE) {
        if (kiln::GLProgram* program = frameworkProgram(kProgramDistanceField))
            setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgram(program));
        return;
    }
    Label::updateShaderProgram();
}

void CVLabel::onDraw(const kiln::Mat4& transform, bool transformUpdated)
{
    if (!_useDistanceField || _currentLabelType != kiln::LabelKind::TRUE_TYPE) {
        Label::onDraw(transform, transformUpdated);
        return;
    }
    kiln::GLProgram* textProgram = frameworkProgram(kProgramDistanceField);
    if (!textProgram)
        return;
    kiln::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    for (auto& entry : _letters)
        entry.second->updateTransform();

    if (_currLabelEffect == kiln::TextEffect::OUTLINE) {
        if (kiln::GLProgram* outline = frameworkProgram(kProgramDistanceFieldOutline)) {
            static DistanceFieldUniforms outlineCache;
            const DistanceFieldUniforms& u = uniformsOf(outline, outlineCache);
            outline->use();
            outline->setUniformsForBuiltins(transform);
            auto pass
                = [&](const kiln::Vec2& feather, const kiln::Vec2& offset, const kiln::Color4F& colour) {
                      outline->setUniformLocationWith2f(u.aaFeathering, feather.x, feather.y);
                      outline->setUniformLocationWith2f(u.offsetFactor, offset.x, offset.y);
                      outline->setUniformLocationWith4f(u.textColor, colour.r, colour.g, colour.b, colour.a);
                      if (u.width >= 0)
                          outline->setUniformLocationWith1f(u.width, _edgeWidth);
                      drawAllQuads();
                  };
            if (_textStyle.largeStroke.visible)
                pass(_largeStrokeFeather, _largeStrokeOffsetFactor, _largeStrokeColour);
            pass(_smallStrokeFeather, _smallStrokeOffsetFactor, _effectColorF);
        }
    }

    static DistanceFieldUniforms textCache;
    const DistanceFieldUniforms& u = uniformsOf(textProgram, textCache);
    textProgram->use();
    textProgram->setUniformsForBuiltins(transform);
    textProgram->setUniformLocationWith2f(u.aaFeathering, _textFeather.x, _textFeather.y);
    textProgram->setUniformLocationWith4f(
        u.textColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
    if (u.width >= 0)
        textProgram->setUniformLocationWith1f(u.width, _edgeWidth);
    drawAllQuads();
}

} // namespace ostrel
