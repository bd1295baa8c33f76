// Label layout: refresh, line breaking, alignment, overflow (clamp, shrink, resize height)
// and writing one quad per visible letter into the page batch nodes.

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Font.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace kiln {

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;

float contentScaleFactor()
{
    Director* director = Director::getInstanceIfExists();
    return director ? director->getContentScaleFactor() : 1.0f;
}

bool isIdeographic(char16_t ch)
{
    return (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF)
        || (ch >= 0x3100 && ch <= 0x31BF) || (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0xAC00 && ch <= 0xD7AF)
        || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

// Line-break rules: characters that may not begin a line and characters that may not end
// one. The tables are sorted so that they can be searched by bisection.
constexpr char16_t kSimplifiedChineseNoStart[] = { 0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B,
    0x003E, 0x003F, 0x005D, 0x007D, 0x00A2, 0x00A8, 0x00B0, 0x00B7, 0x02C7, 0x02C9, 0x2015, 0x2016, 0x2019,
    0x201D, 0x2026, 0x2030, 0x2032, 0x2033, 0x203A, 0x2103, 0x2236, 0x3001, 0x3002, 0x3003, 0x3009, 0x300B,
    0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x301E, 0xFE36, 0xFE3A, 0xFE3E, 0xFE40, 0xFE44, 0xFE5A, 0xFE5C,
    0xFE5E, 0xFF01, 0xFF02, 0xFF05, 0xFF07, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF40,
    0xFF5C, 0xFF5D, 0xFF5E, 0xFFE0 };
constexpr char16_t kSimplifiedChineseNoEnd[] = { 0x0024, 0x0028, 0x005B, 0x007B, 0x00A3, 0x00A5, 0x00B7,
    0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x301D, 0xFE59, 0xFE5B, 0xFE5D,
    0xFF04, 0xFF08, 0xFF0E, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5 };
constexpr char16_t kTraditionalChineseNoStart[] = { 0x0021, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F,
    0x005D, 0x007D, 0x00A2, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032,
    0x2574, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0xFE30, 0xFE31, 0xFE33,
    0xFE34, 0xFE36, 0xFE38, 0xFE3A, 0xFE3C, 0xFE3E, 0xFE40, 0xFE42, 0xFE44, 0xFE4F, 0xFE50, 0xFE51, 0xFE52,
    0xFE54, 0xFE55, 0xFE56, 0xFE57, 0xFE5A, 0xFE5C, 0xFE5E, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B,
    0xFF1F, 0xFF3D, 0xFF5C, 0xFF5D, 0xFF64 };
constexpr char16_t kTraditionalChineseNoEnd[] = { 0x0028, 0x005B, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x201C,
    0x2035, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x301D, 0xFE35, 0xFE37, 0xFE39, 0xFE3B, 0xFE3D,
    0xFE3F, 0xFE41, 0xFE43, 0xFE59, 0xFE5B, 0xFE5D, 0xFF08, 0xFF5B };
constexpr char16_t kJapaneseNoStart[] = { 0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F,
    0x005D, 0x007D, 0x00A2, 0x00B0, 0x2019, 0x201D, 0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005,
    0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FB, 0x30FD, 0x30FE,
    0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64,
    0xFF65, 0xFF9E, 0xFF9F, 0xFFE0 };
constexpr char16_t kJapaneseNoEnd[]
    = { 0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x201C, 0x3008, 0x300A, 0x300C,
          0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5 };

template <size_t N> bool contains(const char16_t (&table)[N], char16_t ch)
{
    return std::binary_search(std::begin(table), std::end(table), ch);
}

} // namespace

// ---- line-break rules ----

bool Label::canStartLine(char16_t ch) const
{
    switch (_lineBreakLanguage) {
    case LineBreakLanguage::SIMPLIFIED_CHINESE:
        return !contains(kSimplifiedChineseNoStart, ch);
    case LineBreakLanguage::TRADITIONAL_CHINESE:
        return !contains(kTraditionalChineseNoStart, ch);
    case LineBreakLanguage::JAPANESE:
        return !contains(kJapaneseNoStart, ch);
    default:
        return true;
    }
}

bool Label::canEndLine(char16_t ch) const
{
    switch (_lineBreakLanguage) {
    case LineBreakLanguage::SIMPLIFIED_CHINESE:
        return !contains(kSimplifiedChineseNoEnd, ch);
    case LineBreakLanguage::TRADITIONAL_CHINESE:
        return !contains(kTraditionalChineseNoEnd, ch);
    case LineBreakLanguage::JAPANESE:
        return !contains(kJapaneseNoEnd, ch);
    default:
        return true;
    }
}

bool Label::nextCanStartLine(const std::u16string& text, int index, int textLength) const
{
    return index + 1 < textLength && canStartLine(text[static_cast<size_t>(index + 1)]);
}

// ---- setters that mark the layout dirty ----

void Label::setAlignment(HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment)
{
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _contentDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (breakWithoutSpace != _lineBreakWithoutSpaces) {
        _lineBreakWithoutSpaces = breakWithoutSpace;
        _contentDirty = true;
    }
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    if (_labelWidth == 0 && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setLineHeight(float height)
{
    if (_lineHeight != height) {
        _lineHeight = height;
        _contentDirty = true;
    }
}

float Label::getLineHeight() const
{
    return _textSprite ? 0.0f : _lineHeight * _bmfontScale;
}

void Label::setLineSpacing(float height)
{
    if (_lineSpacing != height) {
        _lineSpacing = height;
        _contentDirty = true;
    }
}

void Label::setAdditionalKerning(float space)
{
    if (_currentLabelType != LabelKind::SYSTEM_TEXT && _additionalKerning != space) {
        _additionalKerning = space;
        _contentDirty = true;
    }
}

void Label::setLineBreakLanguage(LineBreakLanguage language)
{
    if (language != _lineBreakLanguage) {
        _lineBreakLanguage = language;
        _contentDirty = true;
    }
}

void Label::enableWrap(bool enable)
{
    if (enable == _enableWrap || _overflow == OverflowMode::RESIZE_HEIGHT)
        return;
    _enableWrap = enable;
    rescaleToUnshrunkSize();
    _contentDirty = true;
}

void Label::setOverflow(OverflowMode overflow)
{
    if (_overflow == overflow)
        return;
    if (_currentLabelType == LabelKind::CHAR_MAP && overflow == OverflowMode::SHRINK)
        return;
    if (overflow == OverflowMode::RESIZE_HEIGHT) {
        setDimensions(_labelDimensions.width, 0);
        enableWrap(true);
    }
    _overflow = overflow;
    rescaleToUnshrunkSize();
    _contentDirty = true;
}

float Label::getRenderingFontSize() const
{
    switch (_currentLabelType) {
    case LabelKind::TRUE_TYPE:
        return _fontConfig.fontSize;
    case LabelKind::BITMAP_FONT:
        return _bmFontSize;
    case LabelKind::CHAR_MAP:
        return getLineHeight();
    case LabelKind::SYSTEM_TEXT:
    default:
        return _systemFontSize;
    }
}

void Label::rescaleToUnshrunkSize()
{
    if (_originalFontSize - getRenderingFontSize() >= 1)
        scaleFontSizeDown(_originalFontSize);
}

void Label::scaleFontSizeDown(float fontSize)
{
    bool refresh = true;
    switch (_currentLabelType) {
    case LabelKind::TRUE_TYPE: {
        TrueTypeFontSpec spec = _fontConfig;
        spec.fontSize = fontSize;
        setTrueTypeSpecInternal(spec);
        break;
    }
    case LabelKind::BITMAP_FONT:
        if (std::fabs(fontSize) < kFloatEpsilon) {
            fontSize = 0.1f;
            refresh = false;
        }
        setBitmapFontSizeInternal(fontSize);
        break;
    case LabelKind::SYSTEM_TEXT:
        setSystemFontSize(fontSize);
        break;
    default:
        break;
    }
    if (refresh)
        updateContent();
}

void Label::restoreFontSize()
{
    switch (_currentLabelType) {
    case LabelKind::TRUE_TYPE: {
        TrueTypeFontSpec spec = _fontConfig;
        spec.fontSize = _originalFontSize;
        setTrueTypeSpecInternal(spec);
        break;
    }
    case LabelKind::BITMAP_FONT:
        setBitmapFontSizeInternal(_originalFontSize);
        break;
    case LabelKind::SYSTEM_TEXT:
        setSystemFontSize(_originalFontSize);
        break;
    default:
        break;
    }
}

void Label::setBitmapFontSizeInternal(float fontSize)
{
    if (_currentLabelType == LabelKind::BITMAP_FONT) {
        setBitmapFontFile(_bmFontPath, Vec2::ZERO, fontSize);
        _contentDirty = true;
    }
}

void Label::updateBitmapFontScale()
{
    if (_currentLabelType == LabelKind::BITMAP_FONT && _fontAtlas) {
        auto* font = dynamic_cast<FontFNT*>(_fontAtlas->getFont());
        const int nativeSize = font ? font->getOriginalFontSize() : 0;
        _bmfontScale
            = nativeSize > 0 ? contentScaleFactor() * _bmFontSize / static_cast<float>(nativeSize) : 1.0f;
    } else {
        _bmfontScale = 1.0f;
    }
}

void Label::updateLetterSpriteScale(Sprite* sprite)
{
    if (_currentLabelType == LabelKind::BITMAP_FONT && _bmFontSize > 0) {
        sprite->setScale(_bmfontScale);
    } else if (std::fabs(_bmFontSize) < kFloatEpsilon) {
        sprite->setScale(0);
    } else {
        sprite->setScale(1.0f);
    }
}

// ---- refresh ----

void Label::updateContent()
{
    if (_systemFontDirty) {
        if (_fontAtlas) {
            dropBatchNodes();
            releaseFontAtlas();
        }
        _systemFontDirty = false;
    }
    if (_textSprite) {
        _textSprite->release();
        _textSprite = nullptr;
    }
    if (_shadowSprite) {
        _shadowSprite->release();
        _shadowSprite = nullptr;
    }

    bool finished = true;
    if (_fontAtlas) {
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(_utf8Text, utf16))
            _utf16Text = std::move(utf16);
        computeHorizontalKernings(_utf16Text);
        finished = alignText();
    } else {
        const SystemFontSpec spec = getSystemFontSpec();
        createSpriteForSystemFont(spec);
        if (_shadowEnabled)
            createShadowSpriteForSystemFont(spec);
    }

    drawUnderlines();
    if (finished)
        _contentDirty = false;
}

void Label::drawUnderlines()
{
    if (!_underlineNode)
        return;
    _underlineNode->clear();
    if (_numberOfLines != 0) {
        const float letterHeight = _textDesiredHeight / static_cast<float>(_numberOfLines);
        _underlineNode->setLineWidth(letterHeight / 6);
        const Color4F color(_displayedColor, 1.0f);
        for (int i = 0; i < _numberOfLines; ++i) {
            float y = static_cast<float>(_numberOfLines - i - 1) * letterHeight;
            if (_strikethroughEnabled)
                y += letterHeight * 0.5f;
            const float offsetX = static_cast<size_t>(i) < _linesOffsetX.size()
                ? _linesOffsetX[static_cast<size_t>(i)]
                : 0.0f;
            const float width
                = static_cast<size_t>(i) < _linesWidth.size() ? _linesWidth[static_cast<size_t>(i)] : 0.0f;
            _underlineNode->drawLine(Vec2(offsetX, y), Vec2(offsetX + width, y), color);
        }
    } else if (_textSprite) {
        const Size size = _textSprite->getContentSize();
        _underlineNode->setLineWidth(size.height / 6);
        const float y = _strikethroughEnabled ? size.height * 0.5f : 0.0f;
        _underlineNode->drawLine(
            Vec2(0, y), Vec2(size.width, y), Color4F(_textSprite->getDisplayedColor(), 1.0f));
    }
}

bool Label::computeHorizontalKernings(const std::u16string& text)
{
    _horizontalKernings.clear();
    if (!_fontAtlas || !_fontAtlas->getFont())
        return false;
    _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(text);
    return !_horizontalKernings.empty();
}

// ---- alignment ----

bool Label::alignText()
{
    if (!_fontAtlas || _utf16Text.empty()) {
        setContentSize(Size::ZERO);
        return true;
    }

    _fontAtlas->prepareLetterDefinitions(_utf16Text);
    const int pages = _fontAtlas->getPageCount();
    for (int page = static_cast<int>(_batchNodes.size()); page < pages; ++page) {
        Texture2D* texture = _fontAtlas->getTexture(page);
        SpriteBatchNode* batchNode = texture ? SpriteBatchNode::createWithTexture(texture, 29) : nullptr;
        if (!batchNode)
            break;
        _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
        _blendFunc = batchNode->getBlendFunc();
        batchNode->setAnchorPoint(Vec2(0.0f, 1.0f));
        batchNode->setPosition(Vec2::ZERO);
        batchNode->retain();
        _batchNodes.push_back(batchNode);
    }
    if (_batchNodes.empty())
        return true;
    if (_batchNodes.size() == 1)
        _batchNodes[0]->reserveCapacity(static_cast<ssize_t>(_utf16Text.length()));
    _reusedLetter->setBatchNode(_batchNodes[0]);

    _naturalTextSize = Size::ZERO;
    _textDesiredHeight = 0.0f;
    _lengthOfString = 0;
    _linesWidth.clear();

    if (_maxLineWidth > 0 && !_lineBreakWithoutSpaces)
        multilineTextWrapByWord();
    else
        multilineTextWrapByChar();
    computeAlignmentOffset();

    if (_overflow == OverflowMode::SHRINK && getRenderingFontSize() > 0 && isVerticalClamp())
        shrinkLabelToContentSize([this] { return isVerticalClamp(); });

    if (!updateQuads()) {
        if (_overflow == OverflowMode::SHRINK)
            shrinkLabelToContentSize([this] { return isHorizontalClamp(); });
        return false;
    }

    if (_fitContentToText && _overflow == OverflowMode::SHRINK) {
        setContentSize(_naturalTextSize);
        computeAlignmentOffset();
        updateQuads();
    }
    updateLabelLetters();
    updateColor();
    return true;
}

bool Label::multilineTextWrapByWord()
{
    return multilineTextWrap([this](const std::u16string& text, int start, int length) {
        return firstWordLength(text, start, length);
    });
}

bool Label::multilineTextWrapByChar()
{
    return multilineTextWrap([](const std::u16string&, int, int) { return 1; });
}

int Label::firstWordLength(const std::u16string& text, int startIndex, int textLength)
{
    if (startIndex >= textLength)
        return textLength > 0 ? 1 : 0;
    const float csf = contentScaleFactor();
    const bool punctuationRules = _lineBreakLanguage == LineBreakLanguage::SIMPLIFIED_CHINESE
        || _lineBreakLanguage == LineBreakLanguage::TRADITIONAL_CHINESE
        || _lineBreakLanguage == LineBreakLanguage::JAPANESE;
    int length = 0;
    int pen = 0;
    GlyphRecord record;
    for (int index = startIndex; index < textLength; ++index) {
        const char16_t ch = text[static_cast<size_t>(index)];
        if (ch == u'\n' || (!StringUtils::isUnicodeNonBreaking(ch) && StringUtils::isUnicodeSpace(ch))
            || (isIdeographic(ch) && _lineBreakLanguage == LineBreakLanguage::NONE))
            break;
        if (punctuationRules) {
            if (isIdeographic(ch) && canEndLine(ch) && nextCanStartLine(text, index, textLength)) {
                ++length;
                break;
            }
            if (!isIdeographic(ch) && index + 1 < textLength
                && isIdeographic(text[static_cast<size_t>(index + 1)])
                && canStartLine(text[static_cast<size_t>(index + 1)])) {
                ++length;
                break;
            }
        }
        if (!_fontAtlas->getLetterDefinitionForChar(ch, record))
            break;
        if (_maxLineWidth > 0) {
            const float letterX = (static_cast<float>(pen) + record.offsetX * _bmfontScale) / csf;
            if (letterX + record.width * _bmfontScale > _maxLineWidth)
                break;
        }
        pen = static_cast<int>(static_cast<float>(pen) + record.advance * _bmfontScale + _additionalKerning);
        ++length;
    }
    return length == 0 ? 1 : length;
}

bool Label::multilineTextWrap(const std::function<int(const std::u16string&, int, int)>& nextTokenLength)
{
    const int textLength = static_cast<int>(_utf16Text.length());
    int lineIndex = 0;
    float nextTokenX = 0.0f;
    float nextTokenY = 0.0f;
    float longestLine = 0.0f;
    float letterRight = 0.0f;
    const float csf = contentScaleFactor();
    const float lineSpacingInPixels = _lineSpacing * csf;
    float highestY = 0.0f;
    float lowestY = 0.0f;
    GlyphRecord record;
    bool suppressAdvance = false;
    updateBitmapFontScale();
    const float lineStep = _lineHeight * _bmfontScale + lineSpacingInPixels;

    for (int index = 0; index < textLength;) {
        char16_t ch = _utf16Text[static_cast<size_t>(index)];
        if (ch == u'\n') {
            _linesWidth.push_back(letterRight);
            letterRight = 0.0f;
            ++lineIndex;
            nextTokenX = 0.0f;
            nextTokenY -= lineStep;
            recordPlaceholderInfo(index, ch);
            ++index;
            continue;
        }

        const int tokenLength = nextTokenLength(_utf16Text, index, textLength);
        float tokenHighestY = highestY;
        float tokenLowestY = lowestY;
        float tokenRight = letterRight;
        float nextLetterX = nextTokenX;
        bool newLine = false;
        for (int offset = 0; offset < tokenLength; ++offset) {
            const int letterIndex = index + offset;
            ch = _utf16Text[static_cast<size_t>(letterIndex)];
            if (ch == u'\r') {
                recordPlaceholderInfo(letterIndex, ch);
                continue;
            }
            // Backspace draws nothing and keeps the pen still for the next letter, which
            // then overlays the text at this point (the text field's cursor).
            if (ch == 0x0008) {
                suppressAdvance = true;
                recordPlaceholderInfo(letterIndex, ch);
                continue;
            }
            if (!_fontAtlas->getLetterDefinitionForChar(ch, record)) {
                recordPlaceholderInfo(letterIndex, ch);
                continue;
            }

            const float letterX = (nextLetterX + record.offsetX * _bmfontScale) / csf;
            if (_enableWrap && _maxLineWidth > 0 && nextTokenX > 0
                && letterX + record.width * _bmfontScale > _maxLineWidth && !StringUtils::isUnicodeSpace(ch)
                && !suppressAdvance) {
                _linesWidth.push_back(letterRight);
                letterRight = 0.0f;
                ++lineIndex;
                nextTokenX = 0.0f;
                nextTokenY -= lineStep;
                newLine = true;
                break;
            }
            const float letterY = (nextTokenY - record.offsetY * _bmfontScale) / csf;
            recordLetterInfo(Vec2(letterX, letterY), ch, letterIndex, lineIndex);

            if (!suppressAdvance) {
                if (!_horizontalKernings.empty() && letterIndex < textLength - 1
                    && static_cast<size_t>(letterIndex + 1) < _horizontalKernings.size())
                    nextLetterX += _horizontalKernings[static_cast<size_t>(letterIndex + 1)] * _bmfontScale;
                nextLetterX += record.advance * _bmfontScale + _additionalKerning;
                tokenRight = letterX + (record.advance - record.offsetX) * _bmfontScale / csf;
            }
            suppressAdvance = false;
            tokenHighestY = std::max(tokenHighestY, letterY);
            tokenLowestY = std::min(tokenLowestY, letterY - record.height * _bmfontScale);
        }
        if (newLine)
            continue;

        nextTokenX = nextLetterX;
        letterRight = tokenRight;
        highestY = tokenHighestY;
        lowestY = tokenLowestY;
        longestLine = std::max(longestLine, letterRight);
        index += tokenLength;
    }

    _linesWidth.push_back(letterRight);
    _numberOfLines = lineIndex + 1;
    _textDesiredHeight = static_cast<float>(_numberOfLines) * _lineHeight * _bmfontScale / csf;
    if (_numberOfLines > 1)
        _textDesiredHeight += static_cast<float>(_numberOfLines - 1) * _lineSpacing;

    Size contentSize(_labelWidth, _labelHeight);
    if (_labelWidth <= 0 || _labelWidth > longestLine)
        contentSize.width = longestLine;
    if (_labelHeight <= 0 || _labelHeight > _textDesiredHeight)
        contentSize.height = _textDesiredHeight;
    setContentSize(contentSize);

    _tailoredTopY = contentSize.height;
    _tailoredBottomY = 0.0f;
    if (highestY > 0)
        _tailoredTopY = contentSize.height + highestY;
    if (lowestY < -_textDesiredHeight)
        _tailoredBottomY = _textDesiredHeight + lowestY;
    _naturalTextSize = Size(longestLine, _textDesiredHeight);
    return true;
}

void Label::computeAlignmentOffset()
{
    _linesOffsetX.clear();
    switch (_hAlignment) {
    case HorizontalTextAlign::LEFT:
        _linesOffsetX.assign(static_cast<size_t>(std::max(_numberOfLines, 0)), 0.0f);
        break;
    case HorizontalTextAlign::CENTER:
        for (float lineWidth : _linesWidth)
            _linesOffsetX.push_back((_contentSize.width - lineWidth) / 2.0f);
        break;
    case HorizontalTextAlign::RIGHT:
        for (float lineWidth : _linesWidth)
            _linesOffsetX.push_back(_contentSize.width - lineWidth);
        break;
    }
    switch (_vAlignment) {
    case VerticalTextAlign::TOP:
        _letterOffsetY = _contentSize.height;
        break;
    case VerticalTextAlign::CENTER:
        _letterOffsetY = (_contentSize.height + _textDesiredHeight) / 2.0f;
        break;
    case VerticalTextAlign::BOTTOM:
        _letterOffsetY = _textDesiredHeight;
        break;
    }
}

// ---- letter records ----

void Label::recordLetterInfo(const Vec2& point, char16_t character, int letterIndex, int lineIndex)
{
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<size_t>(letterIndex) + 1);
    PlacedLetter& letter = _lettersInfo[static_cast<size_t>(letterIndex)];
    letter.lineIndex = lineIndex;
    letter.character = character;
    GlyphRecord record;
    record.pageIndex = -1;
    if (!_fontAtlas->getLetterDefinitionForChar(character, record) && record.pageIndex == -1) {
        // Unknown letters get an empty record so that later lookups find one.
        record = GlyphRecord();
        _fontAtlas->addLetterDefinition(character, record);
    }
    letter.valid = record.valid;
    letter.x = point.x;
    letter.y = point.y;
    _lengthOfString = std::max(_lengthOfString, letterIndex + 1);
}

void Label::recordPlaceholderInfo(int letterIndex, char16_t character)
{
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<size_t>(letterIndex) + 1);
    PlacedLetter& letter = _lettersInfo[static_cast<size_t>(letterIndex)];
    letter.character = character;
    letter.valid = false;
    _lengthOfString = std::max(_lengthOfString, letterIndex + 1);
}

// ---- clamping ----

bool Label::isVerticalClamp()
{
    return _textDesiredHeight > _contentSize.height;
}

bool Label::isHorizontalClamp()
{
    const float csf = contentScaleFactor();
    GlyphRecord record;
    for (int i = 0; i < _lengthOfString; ++i) {
        const PlacedLetter& letter = _lettersInfo[static_cast<size_t>(i)];
        if (!letter.valid)
            continue;
        _fontAtlas->getLetterDefinitionForChar(letter.character, record);
        const float px = letter.x + (record.advance - record.offsetX) * _bmfontScale / csf;
        const size_t line = static_cast<size_t>(letter.lineIndex);
        const float lineWidth = line < _linesWidth.size() ? _linesWidth[line] : 0.0f;
        if (_labelWidth > 0 && px > _contentSize.width && (!_enableWrap || lineWidth > _contentSize.width))
            return true;
    }
    return false;
}

bool Label::isHorizontalClamped(float letterPositionX, int lineIndex)
{
    const size_t line = static_cast<size_t>(lineIndex);
    const float lineWidth = line < _linesWidth.size() ? _linesWidth[line] : 0.0f;
    const bool outside = letterPositionX > _contentSize.width || letterPositionX < 0;
    if (!_enableWrap)
        return outside;
    return lineWidth > _contentSize.width && outside;
}

void Label::shrinkLabelToContentSize(const std::function<bool()>& lambda)
{
    const float fontSize = getRenderingFontSize();
    // Trial sizes scale copies of this text's records in place; the atlas keeps its own
    // records for every other letter, and the originals are put back afterwards.
    std::unordered_map<char16_t, GlyphRecord> originals;
    for (char16_t ch : _utf16Text) {
        if (originals.count(ch))
            continue;
        GlyphRecord record;
        record.pageIndex = -1;
        _fontAtlas->getLetterDefinitionForChar(ch, record);
        if (record.pageIndex != -1)
            originals.emplace(ch, record);
    }
    const float baseLineHeight = _lineHeight;
    int step = 0;
    bool shrunk = false;
    while (lambda()) {
        ++step;
        const float newFontSize = fontSize - static_cast<float>(step);
        shrunk = true;
        if (newFontSize <= 0)
            break;
        const float scale = newFontSize / fontSize;
        for (const auto& [ch, record] : originals) {
            GlyphRecord scaled = record;
            scaled.width *= scale;
            scaled.height *= scale;
            scaled.offsetX *= scale;
            scaled.offsetY *= scale;
            scaled.advance *= scale;
            _fontAtlas->addLetterDefinition(ch, scaled);
        }
        _lineHeight = baseLineHeight * scale;
        _linesWidth.clear();
        if (_maxLineWidth > 0 && !_lineBreakWithoutSpaces)
            multilineTextWrapByWord();
        else
            multilineTextWrapByChar();
        computeAlignmentOffset();
    }
    _lineHeight = baseLineHeight;
    for (const auto& [ch, record] : originals)
        _fontAtlas->addLetterDefinition(ch, record);

    float target = fontSize - static_cast<float>(step);
    // A TrueType font cannot be made at size 0: the smallest size stays 1 point.
    if (_currentLabelType == LabelKind::TRUE_TYPE && target < 1.0f)
        target = 1.0f;
    if (shrunk && target >= 0 && target != fontSize)
        scaleFontSizeDown(target);
}

// ---- quads ----

bool Label::updateQuads()
{
    for (SpriteBatchNode* batchNode : _batchNodes)
        batchNode->getTextureAtlas()->removeAllQuads();

    const float csf = contentScaleFactor();
    bool ok = true;
    GlyphRecord record;
    for (int i = 0; i < _lengthOfString; ++i) {
        PlacedLetter& letter = _lettersInfo[static_cast<size_t>(i)];
        if (!letter.valid)
            continue;
        _fontAtlas->getLetterDefinitionForChar(letter.character, record);
        _reusedRect = Rect(record.u, record.v, record.width, record.height);
        float py = letter.y + _letterOffsetY;

        if (_labelHeight > 0) {
            if (py > _tailoredTopY) {
                const float cut = py - _tailoredTopY;
                _reusedRect.origin.y += cut / _bmfontScale;
                _reusedRect.size.height -= cut / _bmfontScale;
                py -= cut;
            }
            if (_tailoredBottomY > py - _reusedRect.size.height * _bmfontScale) {
                _reusedRect.size.height
                    = py < _tailoredBottomY ? 0.0f : (py - _tailoredBottomY) / _bmfontScale;
            }
        }

        const size_t line = static_cast<size_t>(letter.lineIndex);
        if (_labelWidth > 0) {
            const float px = letter.x + (record.advance - record.offsetX) * _bmfontScale / csf;
            if (isHorizontalClamped(px, letter.lineIndex)) {
                if (_overflow == OverflowMode::CLAMP) {
                    _reusedRect.size.width = 0;
                } else if (_overflow == OverflowMode::SHRINK) {
                    if (_contentSize.width > record.width || getRenderingFontSize() > 1) {
                        ok = false;
                        break;
                    }
                    _reusedRect.size.width = 0;
                }
            }
        }

        if (_reusedRect.size.height > 0 && _reusedRect.size.width > 0) {
            if (record.pageIndex < 0 || static_cast<size_t>(record.pageIndex) >= _batchNodes.size())
                continue;
            _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
            const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
            _reusedLetter->setPosition(letter.x + offsetX, py);
            SpriteBatchNode* batchNode = _batchNodes[static_cast<size_t>(record.pageIndex)];
            const int index = static_cast<int>(batchNode->getTextureAtlas()->getTotalQuads());
            letter.quadIndex = index;
            updateLetterSpriteScale(_reusedLetter);
            batchNode->insertQuadFromSprite(_reusedLetter, index);
        }
    }
    return ok;
}

void Label::updateLabelLetters()
{
    GlyphRecord record;
    for (auto it = _letters.begin(); it != _letters.end();) {
        const int index = it->first;
        LabelLetter* letterSprite = it->second;
        if (index >= _lengthOfString) {
            Node::removeChild(letterSprite, true);
            it = _letters.erase(it);
            continue;
        }
        const PlacedLetter& letter = _lettersInfo[static_cast<size_t>(index)];
        _fontAtlas->getLetterDefinitionForChar(letter.character, record);
        const size_t page = static_cast<size_t>(std::max(record.pageIndex, 0));
        TextureAtlas* pageAtlas = page < _batchNodes.size() ? _batchNodes[page]->getTextureAtlas() : nullptr;
        letterSprite->setTextureAtlas(pageAtlas);
        letterSprite->setTexture(_fontAtlas->getTexture(static_cast<int>(page)));
        if (record.width <= 0 || record.height <= 0) {
            letterSprite->setTextureAtlas(nullptr);
        } else {
            letterSprite->setTextureRect(Rect(record.u, record.v, record.width, record.height), false,
                Size(record.width, record.height));
            letterSprite->setTextureAtlas(pageAtlas);
            letterSprite->setAtlasIndex(letter.quadIndex);
            const size_t line = static_cast<size_t>(letter.lineIndex);
            const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
            letterSprite->setPosition(
                letter.x + record.width / 2 + offsetX, letter.y - record.height / 2 + _letterOffsetY);
        }
        updateLetterSpriteScale(letterSprite);
        ++it;
    }
}

} // namespace kiln
