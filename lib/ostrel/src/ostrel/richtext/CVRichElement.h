#pragma once

#include "kiln/math/Vec2.h"
#include "kiln/ui/RichElement.h"
#include "ostrel/label/CVLabelStyle.h"

#include <string>

namespace ostrel {

// A run of framework-styled text: a named label style, or a stroke and gradient style,
// a font alias and an RGBA colour.
class CVRichElementText : public kiln::ui::RichElementText {
public:
    static CVRichElementText* create(int tag, const kiln::Color4B& color, uint8_t opacity,
        const std::string& text, const std::string& fontAlias, float fontSize, uint32_t flags,
        const CVLabelTextStyle& textStyle, const std::string& styleName, const std::string& url);

    bool init(int tag, const kiln::Color4B& color, uint8_t opacity, const std::string& text,
        const std::string& fontAlias, float fontSize, uint32_t flags, const CVLabelTextStyle& textStyle,
        const std::string& styleName, const std::string& url);

    CVLabelTextStyle textStyle;
    std::string styleName;
    std::string fontAlias;
    kiln::Color4B textColor;
};

// A picture from a file, a sprite-sheet frame or a download, sized and aligned to text.
class CVRichElementImage : public kiln::ui::RichElementImage {
public:
    static CVRichElementImage* create(int tag, const kiln::Color3B& color, uint8_t opacity,
        const std::string& filePath, const std::string& url, const std::string& pListFileName,
        const std::string& spriteFrameName, const std::string& srcUrl, float activityIndicatorScale,
        bool adaptSizeToText, bool alignWithText, const kiln::Vec2& offset);

    bool init(int tag, const kiln::Color3B& color, uint8_t opacity, const std::string& filePath,
        const std::string& url, const std::string& pListFileName, const std::string& spriteFrameName,
        const std::string& srcUrl, float activityIndicatorScale, bool adaptSizeToText, bool alignWithText,
        const kiln::Vec2& offset);

    std::string spriteFrameName;
    std::string srcUrl;
    std::string pListFileName;
    float activityIndicatorScale = 0.5f;
    float textHeight = 0;
    bool adaptSizeToText = true;
    bool alignWithText = true;
    kiln::Vec2 offset;
    kiln::Color3B imageColor = kiln::Color3B::WHITE;
};

// A caller's node placed in the text, moved by an offset after layout.
class CVRichElementCustomNode : public kiln::ui::RichElementCustomNode {
public:
    static CVRichElementCustomNode* create(
        int tag, const kiln::Color3B& color, uint8_t opacity, kiln::Node* node, const kiln::Vec2& offset);

    kiln::Vec2 offset;
};

} // namespace ostrel
