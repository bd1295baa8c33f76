#include "kiln/ui/MyXMLVisitor.h"

#include <algorithm>
#include <unordered_map>

namespace kiln::ui {

namespace {

struct TagBehavior {
    bool isFontElement = false;
    RichText::TagHandler handler;
};

// The process-wide tag table; main thread only.
std::unordered_map<std::string, TagBehavior>& tagTable()
{
    static std::unordered_map<std::string, TagBehavior> table;
    return table;
}

const Value* find(const ValueMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Copies the listed attributes that are present into `out` under their keys.
void copyPresent(const ValueMap& attrs, ValueMap& out,
    std::initializer_list<std::pair<const char*, const std::string*>> names)
{
    for (const auto& [name, key] : names) {
        if (const Value* value = find(attrs, name))
            out[*key] = Value(value->asString());
    }
}

// Font sizes from markup convert as the value variant converts (a non-numeric size is
// 0); a text needs a size of at least one.
float clampFontSize(float size)
{
    return size < 1.0f ? 1.0f : size;
}

void registerBuiltInTags()
{
    using R = RichText;
    MyXMLVisitor::setTagDescription("font", true, [](const ValueMap& attrs) {
        ValueMap map;
        copyPresent(attrs, map,
            { { "size", &R::KEY_FONT_SIZE }, { "color", &R::KEY_FONT_COLOR_STRING },
                { "face", &R::KEY_FONT_FACE } });
        return std::make_pair(map, static_cast<RichElement*>(nullptr));
    });
    auto constant = [](const std::string& key, Value value) {
        return [key, value](const ValueMap&) {
            ValueMap map;
            map[key] = value;
            return std::make_pair(map, static_cast<RichElement*>(nullptr));
        };
    };
    MyXMLVisitor::setTagDescription("b", true, constant(R::KEY_TEXT_BOLD, Value(true)));
    MyXMLVisitor::setTagDescription("i", true, constant(R::KEY_TEXT_ITALIC, Value(true)));
    MyXMLVisitor::setTagDescription("del", true, constant(R::KEY_TEXT_LINE, Value(R::VALUE_TEXT_LINE_DEL)));
    MyXMLVisitor::setTagDescription("u", true, constant(R::KEY_TEXT_LINE, Value(R::VALUE_TEXT_LINE_UNDER)));
    MyXMLVisitor::setTagDescription("small", true, constant(R::KEY_FONT_SMALL, Value(true)));
    MyXMLVisitor::setTagDescription("big", true, constant(R::KEY_FONT_BIG, Value(true)));
    MyXMLVisitor::setTagDescription("img", false, [](const ValueMap& attrs) {
        RichElementImage* image = nullptr;
        const Value* src = find(attrs, "src");
        if (src && !src->asString().empty()) {
            image = RichElementImage::create(0, Color3B::WHITE, 255, src->asString(), std::string());
            if (const Value* height = find(attrs, "height"); height && height->asInt() >= 0)
                image->setHeight(height->asInt());
            if (const Value* width = find(attrs, "width"); width && width->asInt() >= 0)
                image->setWidth(width->asInt());
        }
        return std::make_pair(ValueMap(), static_cast<RichElement*>(image));
    });
    MyXMLVisitor::setTagDescription("a", true, [](const ValueMap& attrs) {
        ValueMap map;
        copyPresent(attrs, map, { { "href", &R::KEY_URL } });
        return std::make_pair(map, static_cast<RichElement*>(nullptr));
    });
    MyXMLVisitor::setTagDescription("br", false, [](const ValueMap&) {
        return std::make_pair(
            ValueMap(), static_cast<RichElement*>(RichElementNewLine::create(0, Color3B::WHITE, 255)));
    });
    MyXMLVisitor::setTagDescription("outline", true, [](const ValueMap& attrs) {
        ValueMap map;
        map[R::KEY_TEXT_STYLE] = Value(R::VALUE_TEXT_STYLE_OUTLINE);
        copyPresent(
            attrs, map, { { "color", &R::KEY_TEXT_OUTLINE_COLOR }, { "size", &R::KEY_TEXT_OUTLINE_SIZE } });
        return std::make_pair(map, static_cast<RichElement*>(nullptr));
    });
    MyXMLVisitor::setTagDescription("shadow", true, [](const ValueMap& attrs) {
        ValueMap map;
        map[R::KEY_TEXT_STYLE] = Value(R::VALUE_TEXT_STYLE_SHADOW);
        copyPresent(attrs, map,
            { { "color", &R::KEY_TEXT_SHADOW_COLOR }, { "offsetWidth", &R::KEY_TEXT_SHADOW_OFFSET_WIDTH },
                { "offsetHeight", &R::KEY_TEXT_SHADOW_OFFSET_HEIGHT },
                { "blurRadius", &R::KEY_TEXT_SHADOW_BLUR_RADIUS } });
        return std::make_pair(map, static_cast<RichElement*>(nullptr));
    });
    MyXMLVisitor::setTagDescription("glow", true, [](const ValueMap& attrs) {
        ValueMap map;
        map[R::KEY_TEXT_STYLE] = Value(R::VALUE_TEXT_STYLE_GLOW);
        copyPresent(attrs, map, { { "color", &R::KEY_TEXT_GLOW_COLOR } });
        return std::make_pair(map, static_cast<RichElement*>(nullptr));
    });
}

} // namespace

MyXMLVisitor::MyXMLVisitor(RichText* richText)
    : _richText(richText)
{
    _fontElements.reserve(4);
    _tagAttrMapWithXMLElement.reserve(4);
    registerBuiltInTags();
}

void MyXMLVisitor::setTagDescription(
    const std::string& tag, bool isFontElement, const RichText::TagHandler& handler)
{
    tagTable()[tag] = TagBehavior { isFontElement, handler };
}

MyXMLVisitor::Attributes MyXMLVisitor::attributesFromMap(const ValueMap& map) const
{
    using R = RichText;
    Attributes attributes;
    if (const Value* size = find(map, R::KEY_FONT_SIZE))
        attributes.fontSize = clampFontSize(size->asFloat());
    if (find(map, R::KEY_FONT_SMALL))
        attributes.fontSize = clampFontSize(getFontSize() * 0.8f);
    if (find(map, R::KEY_FONT_BIG))
        attributes.fontSize = getFontSize() * 1.25f;
    if (const Value* color = find(map, R::KEY_FONT_COLOR_STRING)) {
        attributes.color = RichText::color3BWithString(color->asString());
        attributes.hasColor = true;
    }
    if (const Value* face = find(map, R::KEY_FONT_FACE))
        attributes.face = face->asString();
    if (find(map, R::KEY_TEXT_BOLD))
        attributes.bold = true;
    if (find(map, R::KEY_TEXT_ITALIC))
        attributes.italics = true;
    if (const Value* line = find(map, R::KEY_TEXT_LINE)) {
        const std::string value = line->asString();
        if (value == R::VALUE_TEXT_LINE_DEL)
            attributes.line = 2;
        else if (value == R::VALUE_TEXT_LINE_UNDER)
            attributes.line = 1;
    }
    if (const Value* url = find(map, R::KEY_URL)) {
        attributes.url = url->asString();
        attributes.color = _richText->getAnchorFontColor3B();
        attributes.hasColor = true;
        if (_richText->isAnchorTextBoldEnabled())
            attributes.bold = true;
        if (_richText->isAnchorTextItalicEnabled())
            attributes.italics = true;
        if (_richText->isAnchorTextUnderlineEnabled())
            attributes.line = 1;
        if (_richText->isAnchorTextDelEnabled())
            attributes.line = 2;
        if (_richText->isAnchorTextOutlineEnabled()) {
            attributes.effect = 1;
            attributes.outlineColor = _richText->getAnchorTextOutlineColor3B();
            attributes.outlineSize = _richText->getAnchorTextOutlineSize();
        }
        if (_richText->isAnchorTextShadowEnabled()) {
            attributes.effect = 2;
            attributes.shadowColor = _richText->getAnchorTextShadowColor3B();
            attributes.shadowOffset = _richText->getAnchorTextShadowOffset();
            attributes.shadowBlurRadius = _richText->getAnchorTextShadowBlurRadius();
        }
        if (_richText->isAnchorTextGlowEnabled()) {
            attributes.effect = 3;
            attributes.glowColor = _richText->getAnchorTextGlowColor3B();
        }
    }
    if (const Value* style = find(map, R::KEY_TEXT_STYLE)) {
        const std::string value = style->asString();
        if (value == R::VALUE_TEXT_STYLE_OUTLINE) {
            attributes.effect = 1;
            if (const Value* color = find(map, R::KEY_TEXT_OUTLINE_COLOR))
                attributes.outlineColor = RichText::color3BWithString(color->asString());
            if (const Value* size = find(map, R::KEY_TEXT_OUTLINE_SIZE))
                attributes.outlineSize = size->asInt();
        } else if (value == R::VALUE_TEXT_STYLE_SHADOW) {
            attributes.effect = 2;
            if (const Value* color = find(map, R::KEY_TEXT_SHADOW_COLOR))
                attributes.shadowColor = RichText::color3BWithString(color->asString());
            const Value* width = find(map, R::KEY_TEXT_SHADOW_OFFSET_WIDTH);
            const Value* height = find(map, R::KEY_TEXT_SHADOW_OFFSET_HEIGHT);
            if (width && height)
                attributes.shadowOffset = Size(width->asFloat(), height->asFloat());
            if (const Value* blur = find(map, R::KEY_TEXT_SHADOW_BLUR_RADIUS))
                attributes.shadowBlurRadius = blur->asInt();
        } else if (value == R::VALUE_TEXT_STYLE_GLOW) {
            attributes.effect = 3;
            if (const Value* color = find(map, R::KEY_TEXT_GLOW_COLOR))
                attributes.glowColor = RichText::color3BWithString(color->asString());
        }
    }
    return attributes;
}

void MyXMLVisitor::startElement(void*, const char* name, const char** atts)
{
    bool opened = false;
    auto it = tagTable().find(name ? name : "");
    if (it != tagTable().end() && it->second.handler) {
        // Copied: a handler may replace table entries, including its own.
        const TagBehavior behavior = it->second;
        ValueMap attrs;
        for (const char** attr = atts; attr && attr[0]; attr += 2) {
            if (attr[1])
                attrs[attr[0]] = Value(attr[1]);
        }
        auto [map, element] = behavior.handler(attrs);
        if (!map.empty()) {
            _fontElements.push_back(attributesFromMap(map));
            _tagAttrMapWithXMLElement.push_back(std::move(map));
            opened = true;
        }
        if (element) {
            if (element->equalType(RichElement::Type::IMAGE)) {
                auto* image = static_cast<RichElementImage*>(element);
                image->setColor(getColor());
                image->setUrl(getURL());
            } else if (element->equalType(RichElement::Type::NEWLINE)) {
                element->setColor(getColor());
            }
            _richText->pushBackElement(element);
        }
    }
    _openedScopes.push_back(opened);
}

void MyXMLVisitor::endElement(void*, const char*)
{
    if (_openedScopes.empty())
        return;
    const bool opened = _openedScopes.back();
    _openedScopes.pop_back();
    if (opened && !_fontElements.empty()) {
        _fontElements.pop_back();
        _tagAttrMapWithXMLElement.pop_back();
    }
}

void MyXMLVisitor::textHandler(void*, const char* s, size_t len)
{
    const std::string text(s, len);
    const auto [outline, outlineColor, outlineSize] = getOutline();
    const auto [shadow, shadowColor, shadowOffset, shadowBlurRadius] = getShadow();
    const auto [glow, glowColor] = getGlow();
    const std::string url = getURL();
    uint32_t flags = 0;
    if (getItalics())
        flags |= RichElementText::ITALICS_FLAG;
    if (getBold())
        flags |= RichElementText::BOLD_FLAG;
    if (getUnderline())
        flags |= RichElementText::UNDERLINE_FLAG;
    if (getStrikethrough())
        flags |= RichElementText::STRIKETHROUGH_FLAG;
    if (!url.empty())
        flags |= RichElementText::URL_FLAG;
    if (outline)
        flags |= RichElementText::OUTLINE_FLAG;
    if (shadow)
        flags |= RichElementText::SHADOW_FLAG;
    if (glow)
        flags |= RichElementText::GLOW_FLAG;
    RichElementText* element = _richText->createTextElement(0, getColor(), 255, text, getFace(),
        getFontSize(), flags, url, outlineColor, outlineSize, shadowColor, shadowOffset, shadowBlurRadius,
        glowColor, _tagAttrMapWithXMLElement);
    if (element)
        _richText->pushBackElement(element);
}

Color3B MyXMLVisitor::getColor() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (it->hasColor)
            return it->color;
    }
    return Color3B::WHITE;
}

std::string MyXMLVisitor::getFace() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (!it->face.empty())
            return it->face;
    }
    return "fonts/Marker Felt.ttf";
}

float MyXMLVisitor::getFontSize() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (it->fontSize != -1)
            return it->fontSize;
    }
    return 12;
}

bool MyXMLVisitor::getBold() const
{
    return std::any_of(
        _fontElements.begin(), _fontElements.end(), [](const Attributes& a) { return a.bold; });
}

bool MyXMLVisitor::getItalics() const
{
    return std::any_of(
        _fontElements.begin(), _fontElements.end(), [](const Attributes& a) { return a.italics; });
}

bool MyXMLVisitor::getUnderline() const
{
    return std::any_of(
        _fontElements.begin(), _fontElements.end(), [](const Attributes& a) { return a.line == 1; });
}

bool MyXMLVisitor::getStrikethrough() const
{
    return std::any_of(
        _fontElements.begin(), _fontElements.end(), [](const Attributes& a) { return a.line == 2; });
}

std::string MyXMLVisitor::getURL() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (!it->url.empty())
            return it->url;
    }
    return std::string();
}

std::tuple<bool, Color3B, int> MyXMLVisitor::getOutline() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (it->effect == 1)
            return { true, it->outlineColor, it->outlineSize };
    }
    return { false, Color3B::WHITE, -1 };
}

std::tuple<bool, Color3B, Size, int> MyXMLVisitor::getShadow() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (it->effect == 2)
            return { true, it->shadowColor, it->shadowOffset, it->shadowBlurRadius };
    }
    return { false, Color3B::BLACK, Size(2.0f, -2.0f), 0 };
}

std::tuple<bool, Color3B> MyXMLVisitor::getGlow() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it) {
        if (it->effect == 3)
            return { true, it->glowColor };
    }
    return { false, Color3B::WHITE };
}

} // namespace kiln::ui
