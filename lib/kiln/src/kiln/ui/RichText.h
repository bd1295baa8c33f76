#pragma once

#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"
#include "kiln/ui/RichElement.h"
#include "kiln/ui/Widget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

class Label;

namespace ui {

// A widget that lays out rich elements into lines: in no-wrap mode (content size
// ignored) one line per forced break, otherwise wrapped into the custom width per word
// or per character. Elements come from code or from the markup read by parseXML, which
// appends. Subclasses replace the element and renderer factories through the virtual
// operations below. Every layout pass rebuilds all renderers. Main thread only.
class RichText : public Widget {
public:
    using OpenUrlHandler = std::function<void(const std::string&)>;
    using AttributeStack = std::vector<ValueMap>;
    // Turns a tag's attributes into style keys and an optional element.
    using TagHandler = std::function<std::pair<ValueMap, RichElement*>(const ValueMap&)>;

    enum WrapMode { WRAP_PER_WORD = 0, WRAP_PER_CHAR = 1 };

    // Keys of the default map and of the markup's attribute maps; each text is its name.
    static const std::string KEY_VERTICAL_SPACE;
    static const std::string KEY_WRAP_MODE;
    static const std::string KEY_FONT_COLOR_STRING;
    static const std::string KEY_FONT_SIZE;
    static const std::string KEY_FONT_SMALL;
    static const std::string KEY_FONT_BIG;
    static const std::string KEY_FONT_FACE;
    static const std::string KEY_TEXT_BOLD;
    static const std::string KEY_TEXT_ITALIC;
    static const std::string KEY_TEXT_LINE;
    static const std::string VALUE_TEXT_LINE_NONE;
    static const std::string VALUE_TEXT_LINE_DEL;
    static const std::string VALUE_TEXT_LINE_UNDER;
    static const std::string KEY_TEXT_STYLE;
    static const std::string VALUE_TEXT_STYLE_NONE;
    static const std::string VALUE_TEXT_STYLE_OUTLINE;
    static const std::string VALUE_TEXT_STYLE_SHADOW;
    static const std::string VALUE_TEXT_STYLE_GLOW;
    static const std::string KEY_TEXT_OUTLINE_COLOR;
    static const std::string KEY_TEXT_OUTLINE_SIZE;
    static const std::string KEY_TEXT_SHADOW_COLOR;
    static const std::string KEY_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_TEXT_GLOW_COLOR;
    static const std::string KEY_URL;
    static const std::string KEY_ANCHOR_FONT_COLOR_STRING;
    static const std::string KEY_ANCHOR_TEXT_BOLD;
    static const std::string KEY_ANCHOR_TEXT_ITALIC;
    static const std::string KEY_ANCHOR_TEXT_LINE;
    static const std::string KEY_ANCHOR_TEXT_STYLE;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_COLOR;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_SIZE;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_COLOR;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_ANCHOR_TEXT_GLOW_COLOR;

    static RichText* create();
    // A rich text filled from markup; null when the markup does not parse.
    static RichText* createWithXML(const std::string& xml);

    ~RichText() override;

    bool init() override;
    std::string getDescription() const override { return "RichText"; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    void pushBackElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _richElements; }

    // Registers or replaces a markup tag in the process-wide tag table.
    static void setTagDescription(const std::string& tag, bool isFontElement, const TagHandler& handler);

    static Color3B color3BWithString(const std::string& color);
    // Text from players or servers made safe to place inside markup: "&", "<", ">" and
    // quotes become character references, so the text cannot open tags or links.
    static std::string escapeMarkupText(const std::string& text);

    // ---- defaults ----
    ValueMap& getDefaults() { return _defaults; }
    void setDefaults(const ValueMap& defaults);
    void setFontSize(float size) { _defaults[KEY_FONT_SIZE] = Value(size); }
    void setFontFace(const std::string& face) { _defaults[KEY_FONT_FACE] = Value(face); }
    void setFontColor(const std::string& color) { _defaults[KEY_FONT_COLOR_STRING] = Value(color); }
    void setWrapMode(WrapMode mode) { _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(mode)); }
    void setVerticalSpace(float space) { _defaults[KEY_VERTICAL_SPACE] = Value(space); }
    void setAnchorFontColor(const std::string& color)
    {
        _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value(color);
    }
    std::string getFontColor();
    std::string getFontFace();
    float getFontSize();
    std::string getAnchorFontColor();
    Color3B getAnchorFontColor3B();
    bool isAnchorTextBoldEnabled();
    bool isAnchorTextItalicEnabled();
    bool isAnchorTextUnderlineEnabled();
    bool isAnchorTextDelEnabled();
    bool isAnchorTextOutlineEnabled();
    bool isAnchorTextShadowEnabled();
    bool isAnchorTextGlowEnabled();
    Color3B getAnchorTextOutlineColor3B();
    int getAnchorTextOutlineSize();
    Color3B getAnchorTextShadowColor3B();
    Size getAnchorTextShadowOffset();
    int getAnchorTextShadowBlurRadius();
    Color3B getAnchorTextGlowColor3B();

    // ---- layout and links ----
    void formatText();
    void setOpenUrlHandler(const OpenUrlHandler& handler) { _handleOpenUrl = handler; }
    // The handler when one is set; otherwise the application's URL opener, for http and
    // https addresses only (markup may come from outside).
    void openUrl(const std::string& url);

    // ---- extension points ----
    virtual RichElementText* createTextElement(int tag, const Color3B& color, uint8_t opacity,
        const std::string& text, const std::string& fontName, float fontSize, uint32_t flags,
        const std::string& url, const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
        const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor,
        const AttributeStack& attributeStack);
    virtual void willParseXML() { }
    virtual bool parseXML(const std::string& xml);

protected:
    RichText();

    void adaptRenderers() override;

    // Opens a link when no handler is set.
    virtual void openUrlWithPlatform(const std::string& url);
    virtual void didFormatRenderers() { }
    virtual void willFormatText() { }
    virtual Label* createTextRenderer(const std::string& text, RichElementText* element);
    virtual Node* createImageRenderer(RichElementImage* element);
    // Makes `renderer` a link to `url` that opens through openUrl.
    void attachLink(Node* renderer, const std::string& url);

    // The lines of the pass in progress; valid in didFormatRenderers.
    const std::vector<Vector<Node*>>& getElementRenders() const { return _elementRenders; }

    bool _formatTextDirty = true;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _elementRenders;
    float _leftSpaceWidth = 0;
    ValueMap _defaults;
    OpenUrlHandler _handleOpenUrl;

private:
    void addNewLine();
    void pushToContainer(Node* renderer);
    void handleTextRenderer(const std::string& text, RichElementText* element);
    void handleCustomRenderer(Node* renderer);
    int findSplitPositionForWord(Label* label, const std::u32string& text);
    int findSplitPositionForChar(Label* label, const std::u32string& text);
    void formatRenderers();
};

} // namespace ui
} // namespace kiln
