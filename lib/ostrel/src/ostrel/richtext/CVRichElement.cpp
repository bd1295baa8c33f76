#include "ostrel/richtext/CVRichElement.h"

namespace ostrel {

namespace {

template <typename T> T* finish(T* element, bool ok)
{
    if (!ok) {
        delete element;
        return nullptr;
    }
    element->autorelease();
    return element;
}

} // namespace

CVRichElementText* CVRichElementText::create(int tag, const kiln::Color4B& color, uint8_t opacity,
    const std::string& text, const std::string& fontAlias, float fontSize, uint32_t flags,
    const CVLabelTextStyle& textStyle, const std::string& styleName, const std::string& url)
{
    auto* element = new CVRichElementText();
    return finish(element,
        element->init(tag, color, opacity, text, fontAlias, fontSize, flags, textStyle, styleName, url));
}

bool CVRichElementText::init(int tag, const kiln::Color4B& color, uint8_t opacity, const std::string& text,
    const std::string& alias, float fontSize, uint32_t flags, const CVLabelTextStyle& style,
    const std::string& name, const std::string& url)
{
    if (!RichElementText::init(tag, kiln::Color3B(color.r, color.g, color.b), opacity, text, std::string(),
            fontSize, flags, url, kiln::Color3B::WHITE, -1, kiln::Color3B::BLACK, kiln::Size(2.0f, -2.0f), 0,
            kiln::Color3B::WHITE))
        return false;
    textStyle = style;
    styleName = name;
    fontAlias = alias;
    textColor = color;
    return true;
}

CVRichElementImage* CVRichElementImage::create(int tag, const kiln::Color3B& color, uint8_t opacity,
    const std::string& filePath, const std::string& url, const std::string& pListFileName,
    const std::string& spriteFrameName, const std::string& srcUrl, float activityIndicatorScale,
    bool adaptSizeToText, bool alignWithText, const kiln::Vec2& offset)
{
    auto* element = new CVRichElementImage();
    return finish(element,
        element->init(tag, color, opacity, filePath, url, pListFileName, spriteFrameName, srcUrl,
            activityIndicatorScale, adaptSizeToText, alignWithText, offset));
}

bool CVRichElementImage::init(int tag, const kiln::Color3B& color, uint8_t opacity,
    const std::string& filePath, const std::string& url, const std::string& plist, const std::string& frame,
    const std::string& download, float indicatorScale, bool adapt, bool align, const kiln::Vec2& imageOffset)
{
    if (!RichElementImage::init(tag, color, opacity, filePath, url))
        return false;
    pListFileName = plist;
    spriteFrameName = frame;
    srcUrl = download;
    activityIndicatorScale = indicatorScale;
    adaptSizeToText = adapt;
    alignWithText = align;
    offset = imageOffset;
    imageColor = color;
    return true;
}

CVRichElementCustomNode* CVRichElementCustomNode::create(
    int tag, const kiln::Color3B& color, uint8_t opacity, kiln::Node* node, const kiln::Vec2& offset)
{
    auto* element = new CVRichElementCustomNode();
    const bool ok = element->init(tag, color, opacity, node);
    element->offset = offset;
    return finish(element, ok);
}

} // namespace ostrel
