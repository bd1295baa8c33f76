#pragma once

#include "kiln/2d/BlendProtocol.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/SystemFontDescription.h"
#include "kiln/2d/TrueTypeFontDescription.h"
#include "kiln/base/Vector.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/QuadCommand.h"

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class DrawNode;
class EventListenerCustom;
class FontAtlas;
class GLProgram;
class LabelLetter;
class Sprite;
class SpriteBatchNode;
class Texture2D;

enum class LabelKind : int32_t { TRUE_TYPE = 0, BITMAP_FONT = 1, CHAR_MAP = 2, SYSTEM_TEXT = 3 };

enum class TextEffect : int32_t {
    NONE = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ITALICS = 4,
    BOLD = 5,
    UNDERLINE = 6,
    STRIKETHROUGH = 7,
    ALL = 8,
};

enum class OverflowMode : int32_t { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };

enum class LineBreakLanguage : int32_t {
    NONE = 0,
    SIMPLIFIED_CHINESE = 1,
    TRADITIONAL_CHINESE = 2,
    JAPANESE = 3,
    KOREAN = 4,
};

// Where one UTF-16 unit of a label's text was laid out.
struct PlacedLetter {
    char16_t character = 0;
    bool valid = false;
    float x = 0.0f;
    float y = 0.0f;
    int quadIndex = 0;
    int lineIndex = 0;
};

// The node that draws a string, from one of four font kinds: a TrueType font rendered on
// demand into a shared glyph atlas, a bitmap font (.fnt), a fixed-grid character map, or
// system text rasterised into one texture by the platform. Atlases are shared between
// labels through FontAtlasPool; this label holds one reference to its atlas.
//
// Changes only mark the label dirty; the layout (line breaking, alignment, overflow) runs
// at the next visit or content-size query. Every letter is written as one quad into the
// per-page batch nodes through a single reused sprite; a letter becomes a sprite of its
// own only when it is asked for with `getLetter`.
// Main thread only.
class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    static constexpr int DISTANCEFIELD_ATLAS_FONTSIZE = 50;
    static constexpr float UNDERLINE_Z_ORDER = 100000.0f;

    // An empty label of kind SYSTEM_TEXT.
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
        const Size& dimensions = Size::ZERO, HorizontalTextAlign hAlignment = HorizontalTextAlign::LEFT,
        VerticalTextAlign vAlignment = VerticalTextAlign::TOP);
    // Null when the file does not exist.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
        const Size& dimensions = Size::ZERO, HorizontalTextAlign hAlignment = HorizontalTextAlign::LEFT,
        VerticalTextAlign vAlignment = VerticalTextAlign::TOP);
    static Label* createWithTTF(const TrueTypeFontSpec& spec, const std::string& text,
        HorizontalTextAlign hAlignment = HorizontalTextAlign::LEFT, int maxLineWidth = 0);
    // Null when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
        HorizontalTextAlign hAlignment = HorizontalTextAlign::LEFT, int maxLineWidth = 0,
        const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithCharMap(const std::string& plistFile);
    static Label* createWithCharMap(
        const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    ~Label() override;

    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
        const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment);
    bool initWithTTF(const TrueTypeFontSpec& spec, const std::string& text, HorizontalTextAlign hAlignment,
        int maxLineWidth);
    // True whenever the file exists, even when the font cannot be loaded (the label then
    // stays empty system text).
    bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
        const Size& dimensions, HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment);

    // ---- font selection: on failure each resets the label and returns false ----
    virtual bool setTrueTypeSpec(const TrueTypeFontSpec& spec);
    virtual const TrueTypeFontSpec& getTrueTypeSpec() const { return _fontConfig; }
    virtual bool setBitmapFontFile(
        const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO, float fontSize = 0);
    const std::string& getBitmapFontFile() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& plistFile);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }
    virtual void setSystemFontSpec(const SystemFontSpec& spec);
    SystemFontSpec getSystemFontSpec() const;
    LabelKind getLabelType() const { return _currentLabelType; }
    FontAtlas* getFontAtlas() const { return _fontAtlas; }

    // ---- text ----
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    int getStringNumLines();
    // Number of laid-out letters (UTF-16 units).
    int getStringLength();
    const std::u16string& getUTF16String() const { return _utf16Text; }

    // ---- colour and effects ----
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    virtual void enableShadow(
        const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    void enableItalics();
    void enableBold();
    void enableUnderline();
    void enableStrikethrough();
    virtual void disableEffect(TextEffect effect);
    virtual void disableEffect();
    bool isShadowEnabled() const { return _shadowEnabled; }
    Size getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return _shadowBlurRadius; }
    Color4F getShadowColor() const { return _shadowColor4F; }
    TextEffect getLabelEffectType() const { return _currLabelEffect; }
    Color4F getEffectColor() const { return _effectColorF; }
    int getOutlineSize() const { return _outlineSize; }
    bool isBold() const { return _boldEnabled; }
    DrawNode* getUnderlineNode() const { return _underlineNode; }

    // ---- layout ----
    void setAlignment(HorizontalTextAlign hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(HorizontalTextAlign hAlignment, VerticalTextAlign vAlignment);
    HorizontalTextAlign getHorizontalAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(HorizontalTextAlign hAlignment) { setAlignment(hAlignment, _vAlignment); }
    VerticalTextAlign getVerticalAlignment() const { return _vAlignment; }
    void setVerticalAlignment(VerticalTextAlign vAlignment) { setAlignment(_hAlignment, vAlignment); }
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(_labelDimensions); }
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    virtual void setLineBreakLanguage(LineBreakLanguage language);
    LineBreakLanguage getLineBreakLanguage() const { return _lineBreakLanguage; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    void setOverflow(OverflowMode overflow);
    OverflowMode getOverflow() const { return _overflow; }
    float getRenderingFontSize() const;
    void setFitContentToText(bool fit) { _fitContentToText = fit; }
    const Size& getNaturalTextSize() const { return _naturalTextSize; }
    const std::vector<PlacedLetter>& getPlacedLetters() const { return _lettersInfo; }
    const std::vector<float>& getLineWidths() const { return _linesWidth; }
    const std::vector<float>& getLineOffsetsX() const { return _linesOffsetX; }

    // Refreshes the layout when it is dirty.
    virtual void updateContent();
    bool isContentDirty() const { return _contentDirty; }

    // ---- letters ----
    // The letter sprite for one UTF-16 unit; null for units that draw nothing.
    virtual LabelLetter* getLetter(int letterIndex);

    // ---- node overrides ----
    std::string getDescription() const override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setGlobalZOrder(float globalZOrder) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // Page 0 of the atlas; null without an atlas.
    Texture2D* getTexture() const;

    // ---- introspection for tests and tools ----
    const std::vector<SpriteBatchNode*>& getBatchNodes() const { return _batchNodes; }
    Sprite* getTextSprite() const { return _textSprite; }
    Sprite* getShadowSprite() const { return _shadowSprite; }
    const QuadCommand& getQuadCommand() const { return _quadCommand; }
    const CustomCommand& getCustomCommand() const { return _customCommand; }
    float getBMFontSize() const { return _bmFontSize; }
    float getBMFontScale() const { return _bmfontScale; }
    float getUnshrunkFontSize() const { return _originalFontSize; }
    bool isInsideBounds() const { return _insideBounds; }
    size_t getIndividualLetterCount() const { return _letters.size(); }

protected:
    explicit Label(HorizontalTextAlign hAlignment = HorizontalTextAlign::LEFT,
        VerticalTextAlign vAlignment = VerticalTextAlign::TOP);

    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    virtual void onDraw(const Mat4& transform, bool transformUpdated);
    virtual bool alignText();
    virtual void updateShaderProgram();
    virtual void updateBitmapFontScale();
    virtual bool setTrueTypeSpecInternal(const TrueTypeFontSpec& spec);
    virtual void updateLetterSpriteScale(Sprite* sprite);
    void updateColor() override;

    void reset();
    bool computeHorizontalKernings(const std::u16string& text);
    bool multilineTextWrap(const std::function<int(const std::u16string&, int, int)>& nextTokenLength);
    bool multilineTextWrapByWord();
    bool multilineTextWrapByChar();
    int firstWordLength(const std::u16string& text, int startIndex, int textLength);
    void computeAlignmentOffset();
    bool updateQuads();
    void updateLabelLetters();
    void shrinkLabelToContentSize(const std::function<bool()>& lambda);
    bool isHorizontalClamp();
    bool isVerticalClamp();
    bool isHorizontalClamped(float letterPositionX, int lineIndex);
    void recordLetterInfo(const Vec2& point, char16_t character, int letterIndex, int lineIndex);
    void recordPlaceholderInfo(int letterIndex, char16_t character);
    void rescaleToUnshrunkSize();
    void scaleFontSizeDown(float fontSize);
    void restoreFontSize();
    void setBitmapFontSizeInternal(float fontSize);
    bool canStartLine(char16_t ch) const;
    bool canEndLine(char16_t ch) const;
    bool nextCanStartLine(const std::u16string& text, int index, int textLength) const;

    void drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags);
    void drawAllQuads();
    void onDrawShadow(GLProgram* program, const Color4F& shadowColor);
    void createSpriteForSystemFont(const SystemFontSpec& spec);
    void createShadowSpriteForSystemFont(const SystemFontSpec& spec);
    void dropBatchNodes();
    void releaseFontAtlas();
    void drawUnderlines();

    LabelKind _currentLabelType = LabelKind::SYSTEM_TEXT;
    bool _contentDirty = false;
    std::u16string _utf16Text;
    std::string _utf8Text;
    int _numberOfLines = 0;
    std::string _bmFontPath;
    TrueTypeFontSpec _fontConfig;
    int _outlineSize = 0;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    Sprite* _textSprite = nullptr;
    Sprite* _shadowSprite = nullptr;
    FontAtlas* _fontAtlas = nullptr;
    std::vector<SpriteBatchNode*> _batchNodes;
    std::vector<PlacedLetter> _lettersInfo;
    Sprite* _reusedLetter = nullptr;
    Rect _reusedRect;
    int _lengthOfString = 0;
    float _lineHeight = 0.0f;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    std::vector<float> _horizontalKernings;
    bool _lineBreakWithoutSpaces = false;
    float _maxLineWidth = 0.0f;
    Size _labelDimensions;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    HorizontalTextAlign _hAlignment = HorizontalTextAlign::LEFT;
    VerticalTextAlign _vAlignment = VerticalTextAlign::TOP;
    float _textDesiredHeight = 0.0f;
    std::vector<float> _linesWidth;
    std::vector<float> _linesOffsetX;
    float _letterOffsetY = 0.0f;
    float _tailoredTopY = 0.0f;
    float _tailoredBottomY = 0.0f;
    bool _fitContentToText = false;
    Size _naturalTextSize;
    TextEffect _currLabelEffect = TextEffect::NONE;
    Color4F _effectColorF = Color4F(0, 0, 0, 1);
    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    QuadCommand _quadCommand;
    CustomCommand _customCommand;
    Mat4 _shadowTransform;
    GLint _uniformEffectColor = -1;
    GLint _uniformEffectType = -1;
    GLint _uniformTextColor = -1;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    Color4F _shadowColor4F;
    Color3B _shadowColor3B;
    uint8_t _shadowOpacity = 0;
    float _shadowBlurRadius = 0.0f;
    bool _clipEnabled = false;
    bool _blendFuncDirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _insideBounds = true;
    bool _isOpacityModifyRGB = false;
    std::unordered_map<int, LabelLetter*> _letters;
    EventListenerCustom* _purgeTextureListener = nullptr;
    EventListenerCustom* _resetTextureListener = nullptr;
    bool _enableWrap = true;
    float _bmFontSize = -1.0f;
    float _bmfontScale = 1.0f;
    OverflowMode _overflow = OverflowMode::NONE;
    float _originalFontSize = 0.0f;
    bool _boldEnabled = false;
    DrawNode* _underlineNode = nullptr;
    bool _strikethroughEnabled = false;
    LineBreakLanguage _lineBreakLanguage = LineBreakLanguage::NONE;
};

} // namespace kiln
