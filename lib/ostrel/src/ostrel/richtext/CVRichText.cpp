#include "ostrel/richtext/CVRichText.h"

#include "ostrel/util/Encoding.h"

#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/ui/MyXMLVisitor.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/platform/StoreReview.h"
#include "ostrel/richtext/CVRichElement.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/view/GrayScaleShader.h"
#include "ostrel/view/KLDownloadedSprite.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ostrel {

using kiln::Value;
using kiln::ValueMap;
using kiln::ui::RichElement;

#define OSTREL_RICH_TEXT_KEY(name) const std::string CVRichText::name = #name;
OSTREL_RICH_TEXT_KEY(KEY_STYLE)
OSTREL_RICH_TEXT_KEY(KEY_OPACITY)
OSTREL_RICH_TEXT_KEY(KEY_FONT_ALIAS)
OSTREL_RICH_TEXT_KEY(KEY_MULTIPLY_OVERRIDEN_COLOR)
OSTREL_RICH_TEXT_KEY(KEY_SMALL_OUTLINE)
OSTREL_RICH_TEXT_KEY(KEY_SMALL_OUTLINE_COLOR)
OSTREL_RICH_TEXT_KEY(KEY_SMALL_OUTLINE_SIZE)
OSTREL_RICH_TEXT_KEY(KEY_SMALL_OUTLINE_OFFSET_X)
OSTREL_RICH_TEXT_KEY(KEY_SMALL_OUTLINE_OFFSET_Y)
OSTREL_RICH_TEXT_KEY(KEY_LARGE_OUTLINE)
OSTREL_RICH_TEXT_KEY(KEY_LARGE_OUTLINE_COLOR)
OSTREL_RICH_TEXT_KEY(KEY_LARGE_OUTLINE_SIZE)
OSTREL_RICH_TEXT_KEY(KEY_LARGE_OUTLINE_OFFSET_X)
OSTREL_RICH_TEXT_KEY(KEY_LARGE_OUTLINE_OFFSET_Y)
OSTREL_RICH_TEXT_KEY(KEY_GRADIENT)
OSTREL_RICH_TEXT_KEY(KEY_GRADIENT_UP_COLOR)
OSTREL_RICH_TEXT_KEY(KEY_GRADIENT_DOWN_COLOR)
#undef OSTREL_RICH_TEXT_KEY

namespace {

// The framework rich text whose markup is being parsed now (the tag table is shared,
// so handlers find their widget here rather than holding a pointer to it).
CVRichText* s_parsing = nullptr;

const Value* findIn(const ValueMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The value of `key` in the innermost scope that holds it.
const Value* innermost(const kiln::ui::RichText::AttributeStack& stack, const std::string& key)
{
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (const Value* value = findIn(*it, key))
            return value;
    }
    return nullptr;
}

std::string attribute(const ValueMap& attrs, const char* name, const std::string& fallback)
{
    const Value* value = findIn(attrs, name);
    return value ? value->asString() : fallback;
}

float floatAttribute(const ValueMap& attrs, const char* name, float fallback)
{
    const Value* value = findIn(attrs, name);
    return value ? value->asFloat() : fallback;
}

int intAttribute(const ValueMap& attrs, const char* name, int fallback)
{
    const Value* value = findIn(attrs, name);
    return value ? value->asInt() : fallback;
}

bool boolAttribute(const ValueMap& attrs, const char* name, bool fallback)
{
    const Value* value = findIn(attrs, name);
    return value ? value->asBool() : fallback;
}

void copyPresent(const ValueMap& attrs, ValueMap& out, const char* name, const std::string& key)
{
    if (const Value* value = findIn(attrs, name))
        out[key] = Value(value->asString());
}

void putStroke(ValueMap& map, const CVLabelStroke& stroke, const std::string& visible,
    const std::string& color, const std::string& size, const std::string& offsetX, const std::string& offsetY)
{
    map[visible] = Value(stroke.visible);
    map[color] = Value(CVRichText::colorString(stroke.colour));
    map[size] = Value(stroke.width);
    map[offsetX] = Value(stroke.offsetX);
    map[offsetY] = Value(stroke.offsetY);
}

CVLabelStroke readStroke(const kiln::ui::RichText::AttributeStack& stack, const std::string& visible,
    const std::string& color, const std::string& size, const std::string& offsetX, const std::string& offsetY)
{
    CVLabelStroke stroke;
    const Value* on = innermost(stack, visible);
    stroke.visible = on && on->asBool();
    if (!stroke.visible)
        return stroke;
    if (const Value* value = innermost(stack, color))
        stroke.colour = CVRichText::color4BWithString(value->asString());
    if (const Value* value = innermost(stack, size))
        stroke.width = value->asFloat();
    const Value* x = innermost(stack, offsetX);
    const Value* y = innermost(stack, offsetY);
    stroke.offsetX = x ? x->asFloat() : 0;
    stroke.offsetY = y ? y->asFloat() : 0;
    return stroke;
}

std::string wrap(const std::string& tag, const std::string& attributes, const std::string& content)
{
    return "<" + tag + attributes + ">" + content + "</" + tag + ">";
}

std::string attr(const std::string& name, const std::string& value)
{
    return " " + name + "='" + kiln::ui::RichText::escapeMarkupText(value) + "'";
}

std::string strokeAttributes(const CVLabelStroke& stroke)
{
    return attr("color", CVRichText::colorString(stroke.colour)) + attr("size", std::to_string(stroke.width))
        + attr("offsetX", std::to_string(stroke.offsetX)) + attr("offsetY", std::to_string(stroke.offsetY));
}

// Blanks outside tags become character references so that the parser keeps them all.
std::string keepBlanks(const std::string& markup)
{
    std::string out;
    out.reserve(markup.size());
    bool inTag = false;
    for (char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        if (c == ' ' && !inTag)
            out += "&#032;";
        else
            out += c;
    }
    return out;
}

} // namespace

CVRichText* CVRichText::create()
{
    auto* richText = new CVRichText();
    if (!richText->init()) {
        delete richText;
        return nullptr;
    }
    richText->autorelease();
    return richText;
}

CVRichText::~CVRichText()
{
    for (kiln::Node* node : _customNodes) {
        if (node)
            node->release();
    }
    if (s_parsing == this)
        s_parsing = nullptr;
    if (_container)
        _container->release();
}

bool CVRichText::init()
{
    _container = kiln::ProtectedNode::create();
    _container->retain();
    if (!RichText::init())
        return false;
    kiln::ProtectedNode::addProtectedChild(_container, 0, 0);
    _container->setPosition(kiln::Vec2::ZERO);
    _container->setIgnoreAnchorPointForPosition(true);
    _container->setCascadeOpacityEnabled(true);
    _container->setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// ---- colours ----

kiln::Color4B CVRichText::color4BWithString(const std::string& color)
{
    if (color.size() == 9) {
        // A character that is no hex digit counts as 0, as in the RGB reading.
        auto pair = [&color](size_t at) {
            auto digit = [](char c) { return std::max(0, hexDigitValue(c)); };
            return static_cast<uint8_t>(digit(color[at]) * 16 + digit(color[at + 1]));
        };
        return kiln::Color4B(pair(1), pair(3), pair(5), pair(7));
    }
    return kiln::Color4B(color3BWithString(color), 255);
}

std::string CVRichText::colorString(const kiln::Color3B& color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

std::string CVRichText::colorString(const kiln::Color4B& color)
{
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    return text;
}

// ---- setters ----

void CVRichText::markDirtyIf(bool changed)
{
    if (changed)
        _formatTextDirty = true;
}

void CVRichText::setFontSize(float size)
{
    markDirtyIf(getFontSize() != size);
    RichText::setFontSize(size);
}

void CVRichText::setDefaultFontAlias(const std::string& alias)
{
    markDirtyIf(_defaultFontAlias != alias);
    _defaultFontAlias = alias;
}

void CVRichText::setDefaultStyleName(const std::string& name)
{
    markDirtyIf(_defaultStyleName != name);
    _defaultStyleName = name;
}

void CVRichText::setDefaultTextStyle(const CVLabelTextStyle& style)
{
    _defaultTextStyle = style;
    _formatTextDirty = true;
}

void CVRichText::setDefaultItalic(bool italic)
{
    markDirtyIf(_defaultItalic != italic);
    _defaultItalic = italic;
}

void CVRichText::setGrayscale(bool grayscale)
{
    markDirtyIf(_grayscale != grayscale);
    _grayscale = grayscale;
}

void CVRichText::setLineSpacing(float spacing)
{
    markDirtyIf(_lineSpacing != spacing);
    _lineSpacing = spacing;
}

void CVRichText::setHorizontalAlignment(int alignment)
{
    markDirtyIf(_horizontalAlignment != alignment);
    _horizontalAlignment = alignment;
}

void CVRichText::setFixedSize(float width, float height)
{
    markDirtyIf(!_fixedSize.equals(kiln::Size(width, height)));
    _fixedSize = kiln::Size(width, height);
}

void CVRichText::setShrinkWidth(float width)
{
    markDirtyIf(_shrinkWidth != width);
    _shrinkWidth = width;
    ignoreContentAdaptWithSize(true);
}

// ---- text and markup ----

bool CVRichText::setText(const std::string& text, const std::vector<kiln::Node*>& customNodes)
{
    _richElements.clear();
    for (kiln::Node* node : _customNodes) {
        if (node)
            node->release();
    }
    _customNodes = customNodes;
    for (kiln::Node* node : _customNodes) {
        if (node)
            node->retain();
    }
    removeAllProtectedChildren();
    _elementRenders.clear();
    _formatTextDirty = true;
    return parseXML(text);
}

bool CVRichText::parseXML(const std::string& text)
{
    _sourceText = text;
    std::string markup = wrap("font", attr("multiplyOverridenColor", "true"), text);
    if (!_defaultStyleName.empty()) {
        markup = wrap("font", attr("labelType", _defaultStyleName), markup);
    } else {
        if (_defaultItalic)
            markup = wrap("i", "", markup);
        if (!_defaultFontAlias.empty())
            markup = wrap("font", attr("fontAlias", _defaultFontAlias), markup);
        const CVLabelGradient& gradient = _defaultTextStyle.gradient;
        if (gradient.enabled) {
            markup = wrap("gradient",
                attr("upColor", colorString(gradient.top)) + attr("downColor", colorString(gradient.bottom)),
                markup);
        }
        if (_defaultTextStyle.smallStroke.visible)
            markup = wrap("smallOutline", strokeAttributes(_defaultTextStyle.smallStroke), markup);
        if (_defaultTextStyle.largeStroke.visible)
            markup = wrap("largeOutline", strokeAttributes(_defaultTextStyle.largeStroke), markup);
    }
    markup = keepBlanks(markup);

    CVRichText* previous = s_parsing;
    s_parsing = this;
    const bool parsed = RichText::parseXML(markup);
    s_parsing = previous;
    for (kiln::Node* node : _customNodes) {
        if (node)
            node->release();
    }
    _customNodes.clear();
    return parsed;
}

kiln::Node* CVRichText::takeCustomNode(int index)
{
    kiln::Node* node = nullptr;
    if (index >= 0) {
        if (static_cast<size_t>(index) < _customNodes.size()) {
            node = _customNodes[static_cast<size_t>(index)];
            _customNodes[static_cast<size_t>(index)] = nullptr;
        }
    } else {
        for (kiln::Node*& slot : _customNodes) {
            if (slot) {
                node = slot;
                slot = nullptr;
                break;
            }
        }
    }
    if (node)
        node->autorelease(); // the list's reference; the element retains it
    return node;
}

void CVRichText::willParseXML()
{
    auto none = static_cast<RichElement*>(nullptr);
    auto strokeHandler = [none](const std::string& visible, const std::string& color, const std::string& size,
                             const std::string& offsetX, const std::string& offsetY) {
        return [=](const ValueMap& attrs) {
            ValueMap map;
            map[visible] = Value(true);
            copyPresent(attrs, map, "color", color);
            copyPresent(attrs, map, "size", size);
            copyPresent(attrs, map, "offsetX", offsetX);
            copyPresent(attrs, map, "offsetY", offsetY);
            return std::make_pair(map, none);
        };
    };
    setTagDescription("smallOutline", true,
        strokeHandler(KEY_SMALL_OUTLINE, KEY_SMALL_OUTLINE_COLOR, KEY_SMALL_OUTLINE_SIZE,
            KEY_SMALL_OUTLINE_OFFSET_X, KEY_SMALL_OUTLINE_OFFSET_Y));
    setTagDescription("largeOutline", true,
        strokeHandler(KEY_LARGE_OUTLINE, KEY_LARGE_OUTLINE_COLOR, KEY_LARGE_OUTLINE_SIZE,
            KEY_LARGE_OUTLINE_OFFSET_X, KEY_LARGE_OUTLINE_OFFSET_Y));
    setTagDescription("gradient", true, [none](const ValueMap& attrs) {
        ValueMap map;
        map[KEY_GRADIENT] = Value(true);
        copyPresent(attrs, map, "upColor", KEY_GRADIENT_UP_COLOR);
        copyPresent(attrs, map, "downColor", KEY_GRADIENT_DOWN_COLOR);
        return std::make_pair(map, none);
    });
    setTagDescription("font", true, [none](const ValueMap& attrs) {
        ValueMap map;
        copyPresent(attrs, map, "size", KEY_FONT_SIZE);
        copyPresent(attrs, map, "color", KEY_FONT_COLOR_STRING);
        const std::string labelType = attribute(attrs, "labelType", "");
        if (!labelType.empty() && CVLabelStyles::hasLabelStyle(labelType)) {
            const CVLabelStyle& style = CVLabelStyles::getLabelStyle(labelType);
            map[KEY_FONT_COLOR_STRING] = Value(colorString(style.textColour));
            if (style.italics)
                map[KEY_TEXT_ITALIC] = Value(true);
            map[KEY_FONT_ALIAS] = Value(style.fontAlias);
            const CVLabelGradient& gradient = style.textStyle.gradient;
            map[KEY_GRADIENT] = Value(gradient.enabled);
            if (gradient.enabled) {
                map[KEY_GRADIENT_UP_COLOR] = Value(colorString(gradient.top));
                map[KEY_GRADIENT_DOWN_COLOR] = Value(colorString(gradient.bottom));
            }
            putStroke(map, style.textStyle.smallStroke, KEY_SMALL_OUTLINE, KEY_SMALL_OUTLINE_COLOR,
                KEY_SMALL_OUTLINE_SIZE, KEY_SMALL_OUTLINE_OFFSET_X, KEY_SMALL_OUTLINE_OFFSET_Y);
            putStroke(map, style.textStyle.largeStroke, KEY_LARGE_OUTLINE, KEY_LARGE_OUTLINE_COLOR,
                KEY_LARGE_OUTLINE_SIZE, KEY_LARGE_OUTLINE_OFFSET_X, KEY_LARGE_OUTLINE_OFFSET_Y);
        }
        copyPresent(attrs, map, "fontAlias", KEY_FONT_ALIAS);
        copyPresent(attrs, map, "multiplyOverridenColor", KEY_MULTIPLY_OVERRIDEN_COLOR);
        copyPresent(attrs, map, "opacity", KEY_OPACITY);
        return std::make_pair(map, none);
    });
    setTagDescription("img", false, [](const ValueMap& attrs) {
        const std::string src = attribute(attrs, "src", "");
        const std::string frame = attribute(attrs, "spriteFrameName", "");
        const std::string download = attribute(attrs, "srcUrl", "");
        RichElement* element = nullptr;
        if (!src.empty() || !frame.empty() || !download.empty()) {
            const kiln::Color4B color = color4BWithString(attribute(attrs, "color", "#FFFFFFFF"));
            auto* image = CVRichElementImage::create(0, kiln::Color3B(color.r, color.g, color.b),
                static_cast<uint8_t>(intAttribute(attrs, "opacity", 255)), src, std::string(),
                attribute(attrs, "pListFileName", ""), frame, download,
                floatAttribute(attrs, "activityIndicatorScale", 0.5f),
                boolAttribute(attrs, "adaptSizeToText", true), boolAttribute(attrs, "alignWithText", true),
                kiln::Vec2(floatAttribute(attrs, "offsetX", 0), floatAttribute(attrs, "offsetY", 0)));
            if (image) {
                const int height = intAttribute(attrs, "height", -1);
                const int width = intAttribute(attrs, "width", -1);
                if (height >= 0)
                    image->setHeight(height);
                if (width >= 0)
                    image->setWidth(width);
            }
            element = image;
        }
        return std::make_pair(ValueMap(), element);
    });
    setTagDescription("customNode", false, [](const ValueMap& attrs) {
        RichElement* element = nullptr;
        kiln::Node* node = s_parsing ? s_parsing->takeCustomNode(intAttribute(attrs, "index", -1)) : nullptr;
        if (node) {
            node->setTag(CUSTOM_NODE_RENDERER_TAG);
            element
                = CVRichElementCustomNode::create(0, color3BWithString(attribute(attrs, "color", "#FFFFFF")),
                    static_cast<uint8_t>(intAttribute(attrs, "opacity", 255)), node,
                    kiln::Vec2(floatAttribute(attrs, "offsetX", 0), floatAttribute(attrs, "offsetY", 0)));
        }
        return std::make_pair(ValueMap(), element);
    });
}

kiln::ui::RichElementText* CVRichText::createTextElement(int tag, const kiln::Color3B& color, uint8_t opacity,
    const std::string& text, const std::string&, float fontSize, uint32_t flags, const std::string& url,
    const kiln::Color3B&, int, const kiln::Color3B&, const kiln::Size&, int, const kiln::Color3B&,
    const AttributeStack& stack)
{
    CVLabelTextStyle textStyle;
    std::string styleName;
    if (const Value* style = innermost(stack, KEY_STYLE)) {
        styleName = style->asString();
    } else {
        textStyle.smallStroke = readStroke(stack, KEY_SMALL_OUTLINE, KEY_SMALL_OUTLINE_COLOR,
            KEY_SMALL_OUTLINE_SIZE, KEY_SMALL_OUTLINE_OFFSET_X, KEY_SMALL_OUTLINE_OFFSET_Y);
        textStyle.largeStroke = readStroke(stack, KEY_LARGE_OUTLINE, KEY_LARGE_OUTLINE_COLOR,
            KEY_LARGE_OUTLINE_SIZE, KEY_LARGE_OUTLINE_OFFSET_X, KEY_LARGE_OUTLINE_OFFSET_Y);
        const Value* gradient = innermost(stack, KEY_GRADIENT);
        textStyle.gradient.enabled = gradient && gradient->asBool();
        if (textStyle.gradient.enabled) {
            if (const Value* up = innermost(stack, KEY_GRADIENT_UP_COLOR))
                textStyle.gradient.top = color3BWithString(up->asString());
            if (const Value* down = innermost(stack, KEY_GRADIENT_DOWN_COLOR))
                textStyle.gradient.bottom = color3BWithString(down->asString());
        }
    }
    const Value* alias = innermost(stack, KEY_FONT_ALIAS);
    const std::string fontAlias = alias ? alias->asString() : std::string();

    kiln::Color4B textColor(color, 255);
    const Value* multiply = innermost(stack, KEY_MULTIPLY_OVERRIDEN_COLOR);
    if (multiply && multiply->asBool()) {
        int r = 255, g = 255, b = 255, a = 255;
        for (const ValueMap& scope : stack) {
            if (const Value* value = findIn(scope, KEY_FONT_COLOR_STRING)) {
                const kiln::Color4B k = color4BWithString(value->asString());
                r = r * k.r / 255;
                g = g * k.g / 255;
                b = b * k.b / 255;
                a = a * k.a / 255;
            }
        }
        textColor = kiln::Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
            static_cast<uint8_t>(a));
    } else if (const Value* value = innermost(stack, KEY_FONT_COLOR_STRING)) {
        textColor = color4BWithString(value->asString());
    }
    const Value* opacityValue = innermost(stack, KEY_OPACITY);
    const auto finalOpacity = opacityValue ? static_cast<uint8_t>(opacityValue->asInt()) : opacity;
    return CVRichElementText::create(
        tag, textColor, finalOpacity, text, fontAlias, fontSize, flags, textStyle, styleName, url);
}

void CVRichText::openUrlWithPlatform(const std::string& url)
{
    openUrlInSystemBrowser(url);
}

// ---- renderers ----

namespace {

// Sizes a picture to the wanted width and height; a missing side keeps the aspect.
void sizePicture(kiln::Node* node, float width, float height)
{
    if (width <= 0 && height <= 0)
        return;
    const kiln::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        if (height <= 0)
            height = width * size.height / size.width;
        if (width <= 0)
            width = height * size.width / size.height;
    }
    node->setContentSize(kiln::Size(width, height));
    node->setScale(1);
}

} // namespace

kiln::Label* CVRichText::createTextRenderer(const std::string& text, kiln::ui::RichElementText* base)
{
    auto* element = dynamic_cast<CVRichElementText*>(base);
    if (!element)
        return RichText::createTextRenderer(text, base);
    CVLabel* label = CVLabel::create(text, element->textColor, element->_fontSize, element->fontAlias);
    if (!label)
        return nullptr;
    label->setOpacity(element->getOpacity());
    label->setDimensions(_fixedSize.width, _fixedSize.height);
    if (_shrinkWidth != 0) {
        label->setOverflow(kiln::OverflowMode::SHRINK);
        label->enableWrap(false);
    }
    const uint32_t flags = element->_flags;
    if (flags & kiln::ui::RichElementText::ITALICS_FLAG)
        label->setItalics(true);
    if (!element->styleName.empty())
        label->setStyle(element->styleName);
    else
        label->setTextStyle(element->textStyle);
    if (_grayscale)
        label->setGrayscale(true);
    if (flags & kiln::ui::RichElementText::URL_FLAG) {
        label->setUnderline(true);
        attachLink(label, element->_url);
    }
    label->setCascadeOpacityEnabled(true);
    label->setCascadeColorEnabled(true);
    label->setTag(TEXT_RENDERER_TAG);
    return label;
}

kiln::Node* CVRichText::createImageRenderer(kiln::ui::RichElementImage* base)
{
    auto* element = dynamic_cast<CVRichElementImage*>(base);
    if (!element)
        return RichText::createImageRenderer(base);
    kiln::Node* renderer = nullptr;
    // Without any text of a registered font there is no text height: the sizes that
    // derive from it are left to the picture.
    const float textHeight = std::max(element->textHeight, 0.0f);
    if (!element->srcUrl.empty()) {
        float height = element->_height >= 1 ? static_cast<float>(element->_height) : textHeight * 0.8f;
        float width = element->_width > 0 ? static_cast<float>(element->_width) : textHeight * 0.8f;
        if (element->adaptSizeToText && height > 0 && textHeight > 0) {
            const float wanted = textHeight * 0.8f;
            width = width * wanted / height;
            height = wanted;
        }
        const kiln::Size target(width, height);
        auto* sprite = KLDownloadedSprite::create();
        if (sprite) {
            const bool grayscale = _grayscale;
            auto onLoaded = [sprite, target, grayscale] {
                sprite->setAnchorPoint(kiln::Vec2::ZERO);
                sizePicture(sprite, target.width, target.height);
                if (grayscale)
                    applyGrayScaleShader(sprite);
            };
            if (!element->spriteFrameName.empty()) {
                sprite->loadSpriteFrame(element->srcUrl, element->pListFileName, element->spriteFrameName,
                    target, element->activityIndicatorScale, 1, onLoaded, nullptr);
            } else {
                sprite->loadImage(
                    element->srcUrl, target, element->activityIndicatorScale, 1, onLoaded, nullptr);
            }
            if (sprite->getContentSize().equals(kiln::Size::ZERO))
                sprite->setContentSize(target);
        }
        renderer = sprite;
    } else {
        kiln::Sprite* sprite = nullptr;
        if (!element->spriteFrameName.empty()) {
            std::string sheet = element->pListFileName;
            const size_t slash = element->spriteFrameName.rfind('/');
            if (sheet.empty() && slash != std::string::npos)
                sheet = element->spriteFrameName.substr(0, slash) + ".plist";
            if (!sheet.empty()) {
                kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
                sprite = kiln::Sprite::createFromPlist(sheet, element->spriteFrameName);
            } else {
                sprite = kiln::Sprite::createWithSpriteFrameName(element->spriteFrameName);
            }
        } else {
            sprite = kiln::Sprite::create(element->_filePath);
        }
        if (!sprite)
            return nullptr;
        if (element->adaptSizeToText && textHeight > 0)
            sizePicture(sprite, 0, textHeight * 0.8f);
        else
            sizePicture(sprite, static_cast<float>(element->_width), static_cast<float>(element->_height));
        if (_grayscale)
            applyGrayScaleShader(sprite);
        renderer = sprite;
    }
    if (!renderer)
        return nullptr;
    renderer->setCascadeOpacityEnabled(true);
    renderer->setCascadeColorEnabled(true);
    renderer->setTag(IMAGE_RENDERER_TAG);
    renderer->setOpacity(element->getOpacity());
    renderer->setColor(element->getColor());
    return renderer;
}

// ---- layout ----

float CVRichText::textHeightOf(const CVRichElementText& element)
{
    std::string alias = "default";
    if (!element.styleName.empty())
        alias = CVLabelStyles::getLabelStyle(element.styleName).fontAlias;
    else if (!element.fontAlias.empty())
        alias = element.fontAlias;
    const std::shared_ptr<CVLabelFontConfig> font = CVLabelFontRegistry::findFont(alias);
    kiln::FontFreeType* face = font ? font->getFace() : nullptr;
    if (!face)
        return kNoTextHeight;
    return face->getAscenderScale() * element._fontSize / CVLabelFontRegistry::kAtlasFontSize
        / kiln::Director::getInstance()->getContentScaleFactor();
}

void CVRichText::willFormatText()
{
    // Images size themselves to the tallest text of the whole content.
    float textHeight = kNoTextHeight;
    for (RichElement* element : _richElements) {
        if (const auto* text = dynamic_cast<const CVRichElementText*>(element))
            textHeight = std::max(textHeight, textHeightOf(*text));
    }
    for (RichElement* element : _richElements) {
        if (auto* image = dynamic_cast<CVRichElementImage*>(element))
            image->textHeight = textHeight;
    }
    if (_fixedSize.width > 0 || _fixedSize.height > 0)
        setContentSize(_fixedSize);
}

namespace {

float lineWidth(const kiln::Vector<kiln::Node*>& line)
{
    if (line.empty())
        return 0;
    float smallest = line.at(0)->getPositionX();
    float largest = smallest;
    for (kiln::Node* renderer : line) {
        smallest = std::min(smallest, renderer->getPositionX());
        largest = std::max(largest, renderer->getPositionX());
    }
    return largest - smallest + line.back()->getContentSize().width;
}

void moveBy(kiln::Node* node, float dx, float dy)
{
    node->setPosition(node->getPositionX() + dx, node->getPositionY() + dy);
}

// How far a text renderer's glyphs reach below its baseline, from the two adjustments
// of its font's face: the share of the height that lies under the ascender.
float descentOf(kiln::Node* renderer)
{
    auto* label = dynamic_cast<CVLabel*>(renderer);
    const CVLabelFontConfig* font = label ? label->getCurrentFont().get() : nullptr;
    kiln::FontFreeType* face = font ? font->getFace() : nullptr;
    if (!face || face->getSizeScale() <= 0)
        return 0;
    return (1 - face->getAscenderScale() / face->getSizeScale()) * renderer->getContentSize().height;
}

} // namespace

void CVRichText::didFormatRenderers()
{
    const auto& lines = getElementRenders();
    if (lines.empty())
        return;

    // A text run's colour is its label's text colour; the one-line layout also tints
    // every renderer with its element's colour, which would apply it twice to text
    // (and colour grey text).
    for (const auto& line : lines) {
        for (kiln::Node* renderer : line) {
            if (renderer->getTag() == TEXT_RENDERER_TAG)
                renderer->setColor(kiln::Color3B::WHITE);
        }
    }
    const float width = getContentSize().width;
    auto offsetFor = [this, width](float w) {
        return _horizontalAlignment == 1 ? (width - w) / 2 : _horizontalAlignment == 2 ? width - w : 0.0f;
    };

    // Horizontal alignment: once for all lines in no-wrap mode, per line when wrapping.
    if (_ignoreSize) {
        const auto& last = lines.back();
        if (!last.empty()) {
            const float offset = offsetFor(last.back()->getPositionX() + last.back()->getContentSize().width);
            for (const auto& line : lines) {
                for (kiln::Node* renderer : line)
                    moveBy(renderer, offset, 0);
            }
        }
    } else {
        for (const auto& line : lines) {
            const float offset = offsetFor(lineWidth(line));
            for (kiln::Node* renderer : line)
                moveBy(renderer, offset, 0);
        }
    }

    // Baseline: runs of different fonts on one line rest on the deepest descent.
    for (const auto& line : lines) {
        float deepest = -std::numeric_limits<float>::max();
        for (kiln::Node* renderer : line) {
            if (renderer->getTag() == TEXT_RENDERER_TAG)
                deepest = std::max(deepest, descentOf(renderer));
        }
        for (kiln::Node* renderer : line) {
            if (renderer->getTag() == TEXT_RENDERER_TAG)
                moveBy(renderer, 0, deepest - descentOf(renderer));
        }
    }

    // Shrink to the widest line.
    float scale = 1;
    if (_shrinkWidth > 0) {
        float widest = std::numeric_limits<float>::min();
        for (const auto& line : lines)
            widest = std::max(widest, lineWidth(line));
        scale = std::min(_shrinkWidth / widest, 1.0f);
    }
    _container->setScale(scale);

    // Offsets of images and caller nodes, matched to their elements in order.
    size_t cursor = 0;
    const size_t count = _richElements.size();
    for (const auto& line : lines) {
        for (kiln::Node* renderer : line) {
            if (cursor >= count)
                break;
            if (renderer->getTag() == IMAGE_RENDERER_TAG) {
                while (cursor < count && !dynamic_cast<CVRichElementImage*>(_richElements.at(cursor)))
                    ++cursor;
                if (cursor >= count)
                    break;
                auto* image = static_cast<CVRichElementImage*>(_richElements.at(cursor++));
                if (image->alignWithText && image->textHeight > 0)
                    moveBy(renderer, 0, (image->textHeight - renderer->getContentSize().height) / 2);
                moveBy(renderer, image->offset.x, image->offset.y);
            } else if (renderer->getTag() == CUSTOM_NODE_RENDERER_TAG) {
                while (cursor < count && !dynamic_cast<CVRichElementCustomNode*>(_richElements.at(cursor)))
                    ++cursor;
                if (cursor >= count)
                    break;
                auto* custom = static_cast<CVRichElementCustomNode*>(_richElements.at(cursor++));
                moveBy(renderer, custom->offset.x, custom->offset.y);
            }
        }
    }

    // Line spacing: each line after the first moves by the running sum over the lines above.
    if (_lineSpacing != 1) {
        float shift = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            float tallest = 0;
            for (kiln::Node* renderer : lines[i - 1])
                tallest = std::max(tallest, renderer->getContentSize().height);
            shift += (1 - _lineSpacing) * tallest;
            for (kiln::Node* renderer : lines[i])
                moveBy(renderer, 0, shift);
        }
    }

    // Tight content size around every renderer.
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const auto& line : lines) {
        for (kiln::Node* renderer : line) {
            const float x = renderer->getPositionX();
            const float y = renderer->getPositionY();
            const kiln::Size size = renderer->getContentSize();
            if (!any) {
                left = x;
                right = x + size.width;
                bottom = y;
                top = y + size.height;
                any = true;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x + size.width);
            bottom = std::min(bottom, y);
            top = std::max(top, y + size.height);
        }
    }
    if (!any)
        return;
    for (const auto& line : lines) {
        for (kiln::Node* renderer : line)
            moveBy(renderer, -left, -bottom);
    }
    setContentSize(
        kiln::Size((right - left) * _container->getScaleX(), (top - bottom) * _container->getScaleY()));
}

// ---- container forwarding ----

void CVRichText::addProtectedChild(kiln::Node* child, int localZOrder, int tag)
{
    _container ? _container->addProtectedChild(child, localZOrder, tag)
               : ProtectedNode::addProtectedChild(child, localZOrder, tag);
}

void CVRichText::addProtectedChild(kiln::Node* child, int localZOrder)
{
    _container ? _container->addProtectedChild(child, localZOrder)
               : ProtectedNode::addProtectedChild(child, localZOrder);
}

void CVRichText::addProtectedChild(kiln::Node* child)
{
    _container ? _container->addProtectedChild(child) : ProtectedNode::addProtectedChild(child);
}

kiln::Node* CVRichText::getProtectedChildByTag(int tag)
{
    return _container ? _container->getProtectedChildByTag(tag) : ProtectedNode::getProtectedChildByTag(tag);
}

void CVRichText::removeProtectedChild(kiln::Node* child, bool cleanup)
{
    _container ? _container->removeProtectedChild(child, cleanup)
               : ProtectedNode::removeProtectedChild(child, cleanup);
}

void CVRichText::removeProtectedChildByTag(int tag, bool cleanup)
{
    _container ? _container->removeProtectedChildByTag(tag, cleanup)
               : ProtectedNode::removeProtectedChildByTag(tag, cleanup);
}

void CVRichText::removeAllProtectedChildren()
{
    _container ? _container->removeAllProtectedChildren() : ProtectedNode::removeAllProtectedChildren();
}

void CVRichText::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    _container ? _container->removeAllProtectedChildrenWithCleanup(cleanup)
               : ProtectedNode::removeAllProtectedChildrenWithCleanup(cleanup);
}

void CVRichText::sortAllProtectedChildren()
{
    _container ? _container->sortAllProtectedChildren() : ProtectedNode::sortAllProtectedChildren();
}

} // namespace ostrel
