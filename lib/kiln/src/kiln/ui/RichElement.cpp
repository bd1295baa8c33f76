#include "kiln/ui/RichElement.h"

#include "kiln/2d/Node.h"

namespace kiln::ui {

namespace {

template <typename T, typename... Args> T* createElement(Args&&... args)
{
    auto* element = new T();
    if (!element->init(std::forward<Args>(args)...)) {
        delete element;
        return nullptr;
    }
    element->autorelease();
    return element;
}

} // namespace

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity)
{
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
    const std::string& text, const std::string& fontName, float fontSize, uint32_t flags,
    const std::string& url, const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
    const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor)
{
    return createElement<RichElementText>(tag, color, opacity, text, fontName, fontSize, flags, url,
        outlineColor, outlineSize, shadowColor, shadowOffset, shadowBlurRadius, glowColor);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
    const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
    const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor, const Size& shadowOffset,
    int shadowBlurRadius, const Color3B& glowColor)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _flags = flags;
    _url = url;
    _outlineColor = outlineColor;
    _outlineSize = outlineSize;
    _shadowColor = shadowColor;
    _shadowOffset = shadowOffset;
    _shadowBlurRadius = shadowBlurRadius;
    _glowColor = glowColor;
    return true;
}

RichElementImage* RichElementImage::create(
    int tag, const Color3B& color, uint8_t opacity, const std::string& filePath, const std::string& url)
{
    return createElement<RichElementImage>(tag, color, opacity, filePath, url);
}

bool RichElementImage::init(
    int tag, const Color3B& color, uint8_t opacity, const std::string& filePath, const std::string& url)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _filePath = filePath;
    _url = url;
    _width = -1;
    _height = -1;
    return true;
}

RichElementCustomNode::~RichElementCustomNode()
{
    if (_customNode)
        _customNode->release();
}

RichElementCustomNode* RichElementCustomNode::create(
    int tag, const Color3B& color, uint8_t opacity, Node* customNode)
{
    return createElement<RichElementCustomNode>(tag, color, opacity, customNode);
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    if (customNode)
        customNode->retain();
    if (_customNode)
        _customNode->release();
    _customNode = customNode;
    return true;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity)
{
    return createElement<RichElementNewLine>(tag, color, opacity);
}

} // namespace kiln::ui
