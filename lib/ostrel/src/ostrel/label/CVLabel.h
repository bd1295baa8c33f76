#pragma once

#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"

#include "kiln/2d/Label.h"
#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

#include <memory>
#include <string>

namespace ostrel {

// The text label of every framework and game view. Fonts are chosen by alias from the
// label font registry (a copy taken when the label is made): numeric texts use the
// "numeric" font, unknown aliases "default". Text the font can draw is rendered from the
// font's shared distance-field atlas (rendered at 18 points and scaled to the label's
// size); text with a character the font lacks falls back to system-font rendering with
// the font's file as the system font name, and returns to the atlas once drawable again.
// A text style adds two strokes (small and large), a vertical two-colour gradient and a
// grey-scale switch, all drawn in the label's own shader passes.
// Main thread only.
class CVLabel : public kiln::Label {
public:
    using FontConfig = CVLabelFontConfig;

    // How the current text is drawn.
    static constexpr int kKindUndecided = 0;
    static constexpr int kKindDistanceField = 1;
    static constexpr int kKindSystemFont = 2;

    // An initialised label without text (alias "default").
    static CVLabel* create();
    // Sets the alias, the text, the font size and the text colour, in that order.
    static CVLabel* create(const std::string& text, const kiln::Color4B& textColour, float fontSize,
        const std::string& fontAlias = "default");
    // As create, plus a visible small stroke.
    static CVLabel* createWithStroke(const std::string& text, const kiln::Color4B& textColour, float fontSize,
        const kiln::Color4B& strokeColour, float strokeWidth, const std::string& fontAlias = "default");
    // As create, plus both strokes visible.
    static CVLabel* createWithStrokes(const std::string& text, const kiln::Color4B& textColour,
        float fontSize, const kiln::Color4B& smallColour, float smallWidth, const kiln::Color4B& largeColour,
        float largeWidth, const std::string& fontAlias = "default");
    // Created with the style's colour and alias "default", then the style is applied.
    static CVLabel* createWithStyle(const std::string& text, float fontSize, const std::string& styleName);
    static CVLabel* createWithStyle(const std::string& text, float fontSize, const CVLabelStyle& style);

    ~CVLabel() override;
    bool init() override;

    // ---- fonts ----
    // Re-selects the font for the current text when the alias changes.
    void setFontAlias(const std::string& alias);
    const std::string& getFontAlias() const { return _fontAlias; }
    // The label's base (unshrunk) size. Before the first text it is only remembered.
    void setFontSize(float size);
    float getFontSize() const { return _originalFontSize; }
    int getKind() const { return _kind; }
    const std::shared_ptr<FontConfig>& getCurrentFont() const { return _currentFont; }
    float getFontScale() const { return _fontScale; }
    float getInverseFontScale() const { return _inverseFontScale; }

    // ---- text ----
    void setString(const std::string& text) override;

    // ---- style ----
    // The colour of the glyphs; no visible effect while the gradient is on.
    void setTextColor(const kiln::Color4B& colour) override;
    // The colour last asked for (the engine label's text colour may be its grey).
    const kiln::Color4B& getRequestedTextColor() const { return _textColour; }
    void setStrokes(const CVLabelStroke& smallStroke, const CVLabelStroke& largeStroke);
    void setGradient(const CVLabelGradient& gradient);
    void setGrayscale(bool grayscale);
    bool isGrayscale() const { return _textStyle.gradient.grayscale; }
    void setTextStyle(const CVLabelTextStyle& textStyle);
    const CVLabelTextStyle& getTextStyle() const { return _textStyle; }
    void setItalics(bool italics);
    void setUnderline(bool underline);
    void setStyle(const CVLabelStyle& style);
    // A registered style; the default style for names that are not registered.
    void setStyle(const std::string& styleName);

    // ---- layout ----
    // Extra space between lines as a fraction of the line height (1 adds nothing).
    void setLineSpacingPercent(float percent);
    float getLineSpacingPercent() const { return _lineSpacingPercent; }
    // From now on the fonts' own setting no longer replaces the label's.
    void setLineBreakWithoutSpace(bool breakWithoutSpace) override;
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpaces; }
    // Trims the content size to the laid-out text when the text is shrunk to fit.
    void setClipMargins(bool clip) { setFitContentToText(clip); }
    bool getClipMargins() const { return _fitContentToText; }

    void updateContent() override;

    // ---- what the shader passes use (read by tests and tools) ----
    bool isStyleDirty() const { return _styleDirty; }
    const kiln::Color4F& getLargeStrokeColour() const { return _largeStrokeColour; }
    const kiln::Vec2& getTextFeather() const { return _textFeather; }
    const kiln::Vec2& getSmallStrokeFeather() const { return _smallStrokeFeather; }
    const kiln::Vec2& getLargeStrokeFeather() const { return _largeStrokeFeather; }
    const kiln::Vec2& getSmallStrokeOffsetFactor() const { return _smallStrokeOffsetFactor; }
    const kiln::Vec2& getLargeStrokeOffsetFactor() const { return _largeStrokeOffsetFactor; }
    float getEdgeWidth() const { return _edgeWidth; }
    bool isDistanceFieldEnabled() const { return _useDistanceField; }

    // ---- registries, for code that knows only the label ----
    static CVLabelTextStyle resolveStrokeWidths(const CVLabelTextStyle& strokes)
    {
        return CVLabelStyles::resolveStrokeWidths(strokes);
    }

protected:
    CVLabel();

    void updateColor() override;
    void onDraw(const kiln::Mat4& transform, bool transformUpdated) override;
    void updateShaderProgram() override;
    void updateBitmapFontScale() override;
    bool setTrueTypeSpecInternal(const kiln::TrueTypeFontSpec& spec) override;
    void updateLetterSpriteScale(kiln::Sprite* sprite) override;

    // The label's text colour from textColour, unless the gradient is on.
    void updateTextColor();
    void updateFontScales();
    void onFontChanged();
    // Stores a new text under the same font; the layout follows on the next update.
    void replaceText(const std::string& text);
    void initAsDistanceField(const std::string& text);
    void initAsSystemFont(const std::string& text);

    std::string _fontAlias = "default";
    std::shared_ptr<FontConfig> _currentFont;
    std::shared_ptr<FontConfig> _defaultFont;
    std::shared_ptr<FontConfig> _numericFont;
    CVLabelFontMap _fonts;
    int _kind = kKindUndecided;
    CVLabelTextStyle _textStyle;
    kiln::Color4B _textColour = kiln::Color4B::WHITE;
    kiln::Color4F _largeStrokeColour = kiln::Color4F(0, 0, 0, 1);
    kiln::Vec2 _textFeather;
    kiln::Vec2 _smallStrokeFeather;
    kiln::Vec2 _largeStrokeFeather;
    kiln::Vec2 _smallStrokeOffsetFactor;
    kiln::Vec2 _largeStrokeOffsetFactor;
    float _edgeWidth = 0;
    float _fontScale = 1;
    float _inverseFontScale = 1;
    float _lineSpacingPercent = 1;
    bool _styleDirty = false;
    bool _lineBreakSetByUser = false;
};

} // namespace ostrel
