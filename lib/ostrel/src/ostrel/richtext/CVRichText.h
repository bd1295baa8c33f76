#pragma once

#include "kiln/ui/RichText.h"
#include "ostrel/label/CVLabelStyle.h"

#include <string>
#include <vector>

namespace ostrel {

class CVRichElementText;

// The framework's rich text: plain markup wrapped in the widget's default style, font
// alias, italics and stroke and gradient tags, with the framework's own "font", "img",
// "customNode", stroke and gradient tags. Every blank of the text is kept. Colours of
// nested fonts multiply. Caller nodes are placed by the "customNode" tag, each once.
// Text runs are framework labels (fonts by alias, strokes, gradients, grey scale), set on
// a common baseline per line; pictures size themselves to the tallest text's font.
// Renderers live in one container node. Player or server text placed in markup must be
// escaped first (kiln::ui::RichText::escapeMarkupText); links open only http and https
// addresses unless the owner sets a handler. Main thread only, like the shared tag table.
class CVRichText : public kiln::ui::RichText {
public:
    // Framework keys of the markup's attribute maps; each text is its name.
    static const std::string KEY_STYLE;
    static const std::string KEY_OPACITY;
    static const std::string KEY_FONT_ALIAS;
    static const std::string KEY_MULTIPLY_OVERRIDEN_COLOR;
    static const std::string KEY_SMALL_OUTLINE;
    static const std::string KEY_SMALL_OUTLINE_COLOR;
    static const std::string KEY_SMALL_OUTLINE_SIZE;
    static const std::string KEY_SMALL_OUTLINE_OFFSET_X;
    static const std::string KEY_SMALL_OUTLINE_OFFSET_Y;
    static const std::string KEY_LARGE_OUTLINE;
    static const std::string KEY_LARGE_OUTLINE_COLOR;
    static const std::string KEY_LARGE_OUTLINE_SIZE;
    static const std::string KEY_LARGE_OUTLINE_OFFSET_X;
    static const std::string KEY_LARGE_OUTLINE_OFFSET_Y;
    static const std::string KEY_GRADIENT;
    static const std::string KEY_GRADIENT_UP_COLOR;
    static const std::string KEY_GRADIENT_DOWN_COLOR;

    static constexpr int TEXT_RENDERER_TAG = 7503483;
    static constexpr int IMAGE_RENDERER_TAG = 7503484;
    static constexpr int CUSTOM_NODE_RENDERER_TAG = 7503485;
    // The text height of images when no text run has a registered font.
    static constexpr float kNoTextHeight = -2147483648.0f;

    static CVRichText* create();
    ~CVRichText() override;

    bool init() override;

    // Replaces the content with `text`; "customNode" tags take `customNodes` by index.
    bool setText(const std::string& text, const std::vector<kiln::Node*>& customNodes = {});
    const std::string& getSourceText() const { return _sourceText; }

    void setFontSize(float size);
    void setDefaultFontAlias(const std::string& alias);
    const std::string& getDefaultFontAlias() const { return _defaultFontAlias; }
    void setDefaultStyleName(const std::string& name);
    const std::string& getDefaultStyleName() const { return _defaultStyleName; }
    void setDefaultTextStyle(const CVLabelTextStyle& style);
    const CVLabelTextStyle& getDefaultTextStyle() const { return _defaultTextStyle; }
    void setDefaultItalic(bool italic);
    // Text and images drawn in grey.
    void setGrayscale(bool grayscale);
    bool isGrayscale() const { return _grayscale; }
    // Factor of the line heights between lines.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }
    // 0 left, 1 centre, 2 right.
    void setHorizontalAlignment(int alignment);
    int getHorizontalAlignment() const { return _horizontalAlignment; }
    // The content size before layout and every text run's label dimensions.
    void setFixedSize(float width, float height);
    const kiln::Size& getFixedSize() const { return _fixedSize; }
    // Lays the text out on one line, scaled down to fit this width when wider.
    void setShrinkWidth(float width);
    float getShrinkWidth() const { return _shrinkWidth; }
    kiln::ProtectedNode* getContainer() const { return _container; }

    // RGBA reading of a colour string: nine characters give four components, anything
    // else the RGB reading with alpha 255.
    static kiln::Color4B color4BWithString(const std::string& color);
    static std::string colorString(const kiln::Color3B& color);
    static std::string colorString(const kiln::Color4B& color);

    // ---- container forwarding ----
    void addProtectedChild(kiln::Node* child, int localZOrder, int tag) override;
    void addProtectedChild(kiln::Node* child, int localZOrder) override;
    void addProtectedChild(kiln::Node* child) override;
    kiln::Node* getProtectedChildByTag(int tag) override;
    void removeProtectedChild(kiln::Node* child, bool cleanup = true) override;
    void removeProtectedChildByTag(int tag, bool cleanup = true) override;
    void removeAllProtectedChildren() override;
    void removeAllProtectedChildrenWithCleanup(bool cleanup) override;
    void sortAllProtectedChildren() override;

    // ---- extension points ----
    kiln::ui::RichElementText* createTextElement(int tag, const kiln::Color3B& color, uint8_t opacity,
        const std::string& text, const std::string& fontName, float fontSize, uint32_t flags,
        const std::string& url, const kiln::Color3B& outlineColor, int outlineSize,
        const kiln::Color3B& shadowColor, const kiln::Size& shadowOffset, int shadowBlurRadius,
        const kiln::Color3B& glowColor, const AttributeStack& attributeStack) override;
    void willParseXML() override;
    bool parseXML(const std::string& xml) override;

protected:
    CVRichText() = default;

    void openUrlWithPlatform(const std::string& url) override;
    void willFormatText() override;
    kiln::Label* createTextRenderer(const std::string& text, kiln::ui::RichElementText* element) override;
    kiln::Node* createImageRenderer(kiln::ui::RichElementImage* element) override;
    void didFormatRenderers() override;

private:
    // The height metric of a text run's font: its face's second adjustment scaled from
    // the atlas size to the run's size, in points; kNoTextHeight without a font.
    static float textHeightOf(const CVRichElementText& element);
    void markDirtyIf(bool changed);
    // The caller's node for a "customNode" tag of the text being parsed; each once.
    kiln::Node* takeCustomNode(int index);

    std::string _defaultStyleName;
    std::string _defaultFontAlias;
    std::string _sourceText;
    CVLabelTextStyle _defaultTextStyle;
    bool _defaultItalic = false;
    bool _grayscale = false;
    float _lineSpacing = 1.0f;
    float _shrinkWidth = 0;
    kiln::Size _fixedSize;
    int _horizontalAlignment = 0;
    kiln::ProtectedNode* _container = nullptr; // retained
    std::vector<kiln::Node*> _customNodes; // retained during one parse
};

} // namespace ostrel
