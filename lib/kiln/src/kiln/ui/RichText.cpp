#include "kiln/ui/RichText.h"

#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/SAXParser.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/ui/ListenerComponent.h"
#include "kiln/ui/MyXMLVisitor.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace kiln::ui {

#define KILN_RICH_TEXT_KEY(name) const std::string RichText::name = #name;
KILN_RICH_TEXT_KEY(KEY_VERTICAL_SPACE)
KILN_RICH_TEXT_KEY(KEY_WRAP_MODE)
KILN_RICH_TEXT_KEY(KEY_FONT_COLOR_STRING)
KILN_RICH_TEXT_KEY(KEY_FONT_SIZE)
KILN_RICH_TEXT_KEY(KEY_FONT_SMALL)
KILN_RICH_TEXT_KEY(KEY_FONT_BIG)
KILN_RICH_TEXT_KEY(KEY_FONT_FACE)
KILN_RICH_TEXT_KEY(KEY_TEXT_BOLD)
KILN_RICH_TEXT_KEY(KEY_TEXT_ITALIC)
KILN_RICH_TEXT_KEY(KEY_TEXT_LINE)
KILN_RICH_TEXT_KEY(VALUE_TEXT_LINE_NONE)
KILN_RICH_TEXT_KEY(VALUE_TEXT_LINE_DEL)
KILN_RICH_TEXT_KEY(VALUE_TEXT_LINE_UNDER)
KILN_RICH_TEXT_KEY(KEY_TEXT_STYLE)
KILN_RICH_TEXT_KEY(VALUE_TEXT_STYLE_NONE)
KILN_RICH_TEXT_KEY(VALUE_TEXT_STYLE_OUTLINE)
KILN_RICH_TEXT_KEY(VALUE_TEXT_STYLE_SHADOW)
KILN_RICH_TEXT_KEY(VALUE_TEXT_STYLE_GLOW)
KILN_RICH_TEXT_KEY(KEY_TEXT_OUTLINE_COLOR)
KILN_RICH_TEXT_KEY(KEY_TEXT_OUTLINE_SIZE)
KILN_RICH_TEXT_KEY(KEY_TEXT_SHADOW_COLOR)
KILN_RICH_TEXT_KEY(KEY_TEXT_SHADOW_OFFSET_WIDTH)
KILN_RICH_TEXT_KEY(KEY_TEXT_SHADOW_OFFSET_HEIGHT)
KILN_RICH_TEXT_KEY(KEY_TEXT_SHADOW_BLUR_RADIUS)
KILN_RICH_TEXT_KEY(KEY_TEXT_GLOW_COLOR)
KILN_RICH_TEXT_KEY(KEY_URL)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_FONT_COLOR_STRING)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_BOLD)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_ITALIC)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_LINE)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_STYLE)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_OUTLINE_COLOR)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_OUTLINE_SIZE)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_SHADOW_COLOR)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS)
KILN_RICH_TEXT_KEY(KEY_ANCHOR_TEXT_GLOW_COLOR)
#undef KILN_RICH_TEXT_KEY

namespace {

using StringUtils::isUnicodeSpace;
using StringUtils::UTF32ToUTF8;
using StringUtils::UTF8ToUTF32;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool isCJKUnicode(char32_t ch)
{
    return (ch >= 0x4E00 && ch <= 0x9FBF) // CJK unified ideographs
        || (ch >= 0x2E80 && ch <= 0x2FDF) // radicals
        || (ch >= 0x2FF0 && ch <= 0x30FF) // description, symbols, kana
        || (ch >= 0x3100 && ch <= 0x31BF) // bopomofo
        || (ch >= 0xAC00 && ch <= 0xD7AF) // hangul syllables
        || (ch >= 0xF900 && ch <= 0xFAFF) // compatibility ideographs
        || (ch >= 0xFE30 && ch <= 0xFE4F) // compatibility forms
        || (ch >= 0x31C0 && ch <= 0x4DFF) // strokes, extension A
        || (ch >= 0x1F004 && ch <= 0x1F682); // pictographs
}

bool isSpace(char32_t ch)
{
    return ch <= 0xFFFF && isUnicodeSpace(static_cast<char16_t>(ch));
}

bool isBreakOpportunity(char32_t ch)
{
    if (ch == U'\n')
        return true;
    if (ch == 0x00A0 || ch == 0x2007 || ch == 0x202F || ch == 0x2060)
        return false;
    return isSpace(ch) || isCJKUnicode(ch);
}

std::string utf8Prefix(const std::u32string& text, size_t count)
{
    std::string out;
    UTF32ToUTF8(text.substr(0, std::min(count, text.size())), out);
    return out;
}

// The opening "font" tag built from the widget's defaults; 12.0 is written "12".
struct FontTagBuilder {
    std::string operator()(RichText& richText) const
    {
        std::ostringstream out;
        out << "<font face=\"" << richText.getFontFace() << "\" size=\"" << richText.getFontSize()
            << "\" color=\"" << richText.getFontColor() << "\">";
        return out.str();
    }
};

bool isWebUrl(const std::string& url)
{
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

RichText::RichText()
{
    _defaults[KEY_VERTICAL_SPACE] = Value(0.0f);
    _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(WRAP_PER_WORD));
    _defaults[KEY_FONT_COLOR_STRING] = Value("#ffffff");
    _defaults[KEY_FONT_SIZE] = Value(12.0f);
    _defaults[KEY_FONT_FACE] = Value("Verdana");
    _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value("#0000FF");
    _defaults[KEY_ANCHOR_TEXT_BOLD] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_ITALIC] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_NONE);
    _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
}

RichText::~RichText()
{
    _richElements.clear();
    _elementRenders.clear();
    _handleOpenUrl = nullptr;
}

RichText* RichText::create()
{
    auto* richText = new RichText();
    if (!richText->init()) {
        delete richText;
        return nullptr;
    }
    richText->autorelease();
    return richText;
}

RichText* RichText::createWithXML(const std::string& xml)
{
    RichText* richText = create();
    if (richText && !richText->parseXML(xml))
        return nullptr;
    return richText;
}

bool RichText::init()
{
    return Widget::init();
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (_ignoreSize != ignore) {
        _formatTextDirty = true;
        Widget::ignoreContentAdaptWithSize(ignore);
    }
}

void RichText::pushBackElement(RichElement* element)
{
    if (!element)
        return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::setTagDescription(const std::string& tag, bool isFontElement, const TagHandler& handler)
{
    MyXMLVisitor::setTagDescription(tag, isFontElement, handler);
}

Color3B RichText::color3BWithString(const std::string& color)
{
    auto pair = [&color](size_t at) {
        return static_cast<uint8_t>(hexDigit(color[at]) * 16 + hexDigit(color[at + 1]));
    };
    if (color.size() == 4) {
        return Color3B(static_cast<uint8_t>(hexDigit(color[1]) * 17),
            static_cast<uint8_t>(hexDigit(color[2]) * 17), static_cast<uint8_t>(hexDigit(color[3]) * 17));
    }
    if (color.size() == 7 || color.size() == 9)
        return Color3B(pair(1), pair(3), pair(5));
    return Color3B::WHITE;
}

std::string RichText::escapeMarkupText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void RichText::setDefaults(const ValueMap& defaults)
{
    for (const auto& [key, value] : defaults)
        _defaults[key] = value;
    _formatTextDirty = true;
}

// ---- default getters ----

namespace {

const Value* findDefault(const ValueMap& defaults, const std::string& key)
{
    auto it = defaults.find(key);
    return it == defaults.end() ? nullptr : &it->second;
}

} // namespace

std::string RichText::getFontColor()
{
    return _defaults[KEY_FONT_COLOR_STRING].asString();
}
std::string RichText::getFontFace()
{
    return _defaults[KEY_FONT_FACE].asString();
}
float RichText::getFontSize()
{
    return _defaults[KEY_FONT_SIZE].asFloat();
}
std::string RichText::getAnchorFontColor()
{
    return _defaults[KEY_ANCHOR_FONT_COLOR_STRING].asString();
}
Color3B RichText::getAnchorFontColor3B()
{
    return color3BWithString(getAnchorFontColor());
}
bool RichText::isAnchorTextBoldEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_BOLD].asBool();
}
bool RichText::isAnchorTextItalicEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_ITALIC].asBool();
}

bool RichText::isAnchorTextUnderlineEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_LINE].asString() == VALUE_TEXT_LINE_UNDER;
}

bool RichText::isAnchorTextDelEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_LINE].asString() == VALUE_TEXT_LINE_DEL;
}

bool RichText::isAnchorTextOutlineEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_OUTLINE;
}

bool RichText::isAnchorTextShadowEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_SHADOW;
}

bool RichText::isAnchorTextGlowEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_GLOW;
}

Color3B RichText::getAnchorTextOutlineColor3B()
{
    const Value* value = findDefault(_defaults, KEY_ANCHOR_TEXT_OUTLINE_COLOR);
    return value ? color3BWithString(value->asString()) : Color3B::BLACK;
}

int RichText::getAnchorTextOutlineSize()
{
    const Value* value = findDefault(_defaults, KEY_ANCHOR_TEXT_OUTLINE_SIZE);
    return value ? value->asInt() : -1;
}

Color3B RichText::getAnchorTextShadowColor3B()
{
    const Value* value = findDefault(_defaults, KEY_ANCHOR_TEXT_SHADOW_COLOR);
    return value ? color3BWithString(value->asString()) : Color3B::BLACK;
}

Size RichText::getAnchorTextShadowOffset()
{
    const Value* width = findDefault(_defaults, KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH);
    const Value* height = findDefault(_defaults, KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT);
    return Size(width ? width->asFloat() : 2.0f, height ? height->asFloat() : -2.0f);
}

int RichText::getAnchorTextShadowBlurRadius()
{
    const Value* value = findDefault(_defaults, KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS);
    return value ? value->asInt() : 0;
}

Color3B RichText::getAnchorTextGlowColor3B()
{
    const Value* value = findDefault(_defaults, KEY_ANCHOR_TEXT_GLOW_COLOR);
    return value ? color3BWithString(value->asString()) : Color3B::BLACK;
}

// ---- markup ----

bool RichText::parseXML(const std::string& xml)
{
    static const FontTagBuilder buildFontTag;
    std::string document = buildFontTag(*this);
    document += xml;
    document += "</font>";

    MyXMLVisitor visitor(this);
    SAXParser parser;
    parser.setDelegator(&visitor);
    willParseXML();
    std::vector<char> buffer(document.begin(), document.end());
    buffer.push_back('\0');
    return parser.parseIntrusive(buffer.data(), document.size());
}

RichElementText* RichText::createTextElement(int tag, const Color3B& color, uint8_t opacity,
    const std::string& text, const std::string& fontName, float fontSize, uint32_t flags,
    const std::string& url, const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
    const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor, const AttributeStack&)
{
    return RichElementText::create(tag, color, opacity, text, fontName, fontSize, flags, url, outlineColor,
        outlineSize, shadowColor, shadowOffset, shadowBlurRadius, glowColor);
}

// ---- links ----

void RichText::openUrl(const std::string& url)
{
    if (_handleOpenUrl) {
        _handleOpenUrl(url);
        return;
    }
    openUrlWithPlatform(url);
}

void RichText::openUrlWithPlatform(const std::string& url)
{
    if (!isWebUrl(url))
        return;
    if (Application* application = Application::getInstance())
        application->openURL(url);
}

void RichText::attachLink(Node* renderer, const std::string& url)
{
    renderer->addComponent(
        ListenerComponent::create(renderer, url, [this](const std::string& address) { openUrl(address); }));
}

// ---- renderers ----

Label* RichText::createTextRenderer(const std::string& text, RichElementText* element)
{
    Label* label = nullptr;
    if (FileUtils::getInstance()->isFileExist(element->_fontName))
        label = Label::createWithTTF(text, element->_fontName, element->_fontSize);
    if (!label)
        label = Label::createWithSystemFont(text, element->_fontName, element->_fontSize);
    if (!label)
        return nullptr;
    label->setColor(element->getColor());
    label->setOpacity(element->getOpacity());
    const uint32_t flags = element->_flags;
    if (flags & RichElementText::ITALICS_FLAG)
        label->enableItalics();
    if (flags & RichElementText::BOLD_FLAG)
        label->enableBold();
    if (flags & RichElementText::UNDERLINE_FLAG)
        label->enableUnderline();
    if (flags & RichElementText::STRIKETHROUGH_FLAG)
        label->enableStrikethrough();
    if (flags & RichElementText::URL_FLAG)
        attachLink(label, element->_url);
    if (flags & RichElementText::OUTLINE_FLAG)
        label->enableOutline(Color4B(element->_outlineColor, 255), element->_outlineSize);
    if (flags & RichElementText::SHADOW_FLAG) {
        label->enableShadow(
            Color4B(element->_shadowColor, 255), element->_shadowOffset, element->_shadowBlurRadius);
    }
    if (flags & RichElementText::GLOW_FLAG)
        label->enableGlow(Color4B(element->_glowColor, 255));
    return label;
}

Node* RichText::createImageRenderer(RichElementImage* element)
{
    Sprite* sprite = Sprite::create(element->_filePath);
    if (!sprite)
        return nullptr;
    if (element->_width == -1 && element->_height == -1)
        return sprite;
    const Size size = sprite->getContentSize();
    if (element->_width != -1 && size.width > 0)
        sprite->setScaleX(element->_width / size.width);
    if (element->_height != -1 && size.height > 0)
        sprite->setScaleY(element->_height / size.height);
    sprite->setContentSize(Size(size.width * sprite->getScaleX(), size.height * sprite->getScaleY()));
    attachLink(sprite, element->_url);
    return sprite;
}

// ---- layout ----

void RichText::adaptRenderers()
{
    formatText();
}

void RichText::addNewLine()
{
    _leftSpaceWidth = _customSize.width;
    _elementRenders.emplace_back();
}

void RichText::pushToContainer(Node* renderer)
{
    if (_elementRenders.empty())
        addNewLine();
    _elementRenders.back().pushBack(renderer);
}

void RichText::formatText()
{
    if (!_formatTextDirty)
        return;
    removeAllProtectedChildren();
    _elementRenders.clear();
    willFormatText();
    addNewLine();

    if (_ignoreSize) {
        for (RichElement* element : _richElements) {
            Node* renderer = nullptr;
            switch (element->getType()) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                renderer = createTextRenderer(text->_text, text);
                break;
            }
            case RichElement::Type::IMAGE:
                renderer = createImageRenderer(static_cast<RichElementImage*>(element));
                break;
            case RichElement::Type::CUSTOM:
                renderer = static_cast<RichElementCustomNode*>(element)->_customNode;
                break;
            case RichElement::Type::NEWLINE:
                addNewLine();
                break;
            }
            if (renderer) {
                renderer->setColor(element->getColor());
                renderer->setOpacity(element->getOpacity());
                pushToContainer(renderer);
            }
        }
    } else {
        for (RichElement* element : _richElements) {
            switch (element->getType()) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                handleTextRenderer(text->_text, text);
                break;
            }
            case RichElement::Type::IMAGE:
                if (Node* image = createImageRenderer(static_cast<RichElementImage*>(element)))
                    handleCustomRenderer(image);
                break;
            case RichElement::Type::CUSTOM:
                if (Node* node = static_cast<RichElementCustomNode*>(element)->_customNode)
                    handleCustomRenderer(node);
                break;
            case RichElement::Type::NEWLINE:
                addNewLine();
                break;
            }
        }
    }
    formatRenderers();
    _elementRenders.clear();
    _formatTextDirty = false;
}

void RichText::handleCustomRenderer(Node* renderer)
{
    const float width = renderer->getContentSize().width;
    _leftSpaceWidth -= width;
    if (_leftSpaceWidth < 0) {
        addNewLine();
        pushToContainer(renderer);
        _leftSpaceWidth -= width;
    } else {
        pushToContainer(renderer);
    }
}

// Iterative form of "place what fits, then carry the rest to a new line".
void RichText::handleTextRenderer(const std::string& text, RichElementText* element)
{
    std::string rest = text;
    while (true) {
        Label* label = createTextRenderer(rest, element);
        if (!label)
            return;
        _leftSpaceWidth -= label->getContentSize().width;
        if (_leftSpaceWidth >= 0) {
            pushToContainer(label);
            return;
        }
        std::u32string utf32;
        if (!UTF8ToUTF32(rest, utf32) || utf32.empty()) {
            // Not splittable: place it whole.
            pushToContainer(label);
            return;
        }
        const bool freshLine = _customSize.width == _leftSpaceWidth + label->getContentSize().width;
        const bool perChar = _defaults[KEY_WRAP_MODE].asInt() != 0;
        int n = perChar ? findSplitPositionForChar(label, utf32) : findSplitPositionForWord(label, utf32);
        if (n <= 0 && freshLine && perChar) {
            // A character wider than the line: place it alone so the layout advances.
            n = 1;
        }
        n = std::clamp(n, 0, static_cast<int>(utf32.size()));
        size_t restStart = static_cast<size_t>(n);
        if (restStart < utf32.size() && isSpace(utf32[restStart]))
            ++restStart;
        if (n > 0) {
            if (Label* first = createTextRenderer(utf8Prefix(utf32, static_cast<size_t>(n)), element))
                pushToContainer(first);
        }
        addNewLine();
        if (restStart >= utf32.size())
            return;
        std::string next;
        UTF32ToUTF8(utf32.substr(restStart), next);
        if (n == 0 && restStart == 0 && freshLine) {
            // Nothing placed on a fresh line: place the whole text to end the layout.
            Label* whole = createTextRenderer(next, element);
            if (whole) {
                pushToContainer(whole);
                _leftSpaceWidth -= whole->getContentSize().width;
            }
            return;
        }
        rest = std::move(next);
    }
}

int RichText::findSplitPositionForWord(Label* label, const std::u32string& text)
{
    const float available = _leftSpaceWidth + label->getContentSize().width;
    const bool freshLine = _customSize.width == available;
    const int length = static_cast<int>(text.size());
    if (std::none_of(text.begin(), text.end(), isBreakOpportunity))
        return freshLine ? length : 0;

    int idx = length - 1;
    while (true) {
        int candidate = -1;
        if (idx > 0) {
            for (int pos = idx - 1; pos > 0; --pos) {
                if (isBreakOpportunity(text[static_cast<size_t>(pos - 1)])) {
                    candidate = pos;
                    break;
                }
            }
        }
        if (candidate < 0)
            return freshLine ? idx : 0;
        label->setString(utf8Prefix(text, static_cast<size_t>(candidate)));
        if (label->getContentSize().width <= available)
            return candidate;
        idx = candidate;
    }
}

int RichText::findSplitPositionForChar(Label* label, const std::u32string& text)
{
    const float width = label->getContentSize().width;
    const float available = _leftSpaceWidth + width;
    const int length = static_cast<int>(text.size());
    int n
        = width > 0 ? static_cast<int>((1.0f - (-_leftSpaceWidth) / width) * static_cast<float>(length)) : 0;
    n = std::clamp(n, 0, length);
    label->setString(utf8Prefix(text, static_cast<size_t>(n)));
    float current = label->getContentSize().width;
    if (current > available) {
        while (n > 0) {
            --n;
            label->setString(utf8Prefix(text, static_cast<size_t>(n)));
            if (label->getContentSize().width <= available)
                break;
        }
    } else if (current < available) {
        while (n < length) {
            ++n;
            label->setString(utf8Prefix(text, static_cast<size_t>(n)));
            if (label->getContentSize().width > available) {
                --n;
                break;
            }
        }
    }
    return n < 0 ? length - 1 : n;
}

void RichText::formatRenderers()
{
    if (_ignoreSize) {
        float y = 0;
        float totalWidth = 0;
        for (auto& line : _elementRenders) {
            float x = 0;
            float lineHeight = 0;
            for (Node* renderer : line) {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(x, y);
                addProtectedChild(renderer, 1);
                const Size size = renderer->getContentSize();
                x += size.width;
                totalWidth += size.width;
                lineHeight = std::max(lineHeight, size.height);
            }
            y -= lineHeight;
        }
        setContentSize(Size(totalWidth, -y));
        setContentSize(getVirtualRendererSize());
    } else {
        const float verticalSpace = _defaults[KEY_VERTICAL_SPACE].asFloat();
        float y = _customSize.height;
        for (auto& line : _elementRenders) {
            float lineHeight = 0;
            for (Node* renderer : line)
                lineHeight = std::max(lineHeight, renderer->getContentSize().height);
            y -= lineHeight + verticalSpace;
            float x = 0;
            for (Node* renderer : line) {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(x, y);
                addProtectedChild(renderer, 1);
                x += renderer->getContentSize().width;
            }
        }
        setContentSize(_customSize);
    }
    didFormatRenderers();
    updateContentSizeWithTextureSize(getContentSize());
}

} // namespace kiln::ui
