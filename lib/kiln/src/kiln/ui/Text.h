#pragma once

#include "kiln/2d/SystemFontDescription.h"
#include "kiln/math/Color.h"
#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class Label;

namespace ui {

// A widget around one label showing text in a system font or a TrueType font file, with
// alignment, a text area, outline, glow and shadow, and an optional zoom while pressed.
// Main thread only.
class Text : public Widget {
public:
    enum class Type { SYSTEM = 0, TTF = 1 };

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    bool init() override;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);
    // The text widget describes itself as a label.
    std::string getDescription() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const;
    // An existing file is a TrueType font; any other name is a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }

    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(HorizontalTextAlign alignment);
    HorizontalTextAlign getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(VerticalTextAlign alignment);
    VerticalTextAlign getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    void enableShadow(
        const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void enableOutline(const Color4B& color, int outlineSize = 1);
    // Glow needs a font file: with a system font this does nothing.
    void enableGlow(const Color4B& color);
    void disableEffect();

    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

    virtual Size getAutoRenderSize();
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Label* getLabelRenderer() const { return _labelRenderer; }

protected:
    Text() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return Text::create(); }
    void copySpecialProperties(Widget* model) override;
    void labelChanged();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    float _fontSize = 10.0f;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    bool _labelRendererAdaptDirty = true;
    Type _type = Type::SYSTEM;
};

} // namespace ui
} // namespace kiln
