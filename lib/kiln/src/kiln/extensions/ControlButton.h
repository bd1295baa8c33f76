#pragma once

#include "kiln/extensions/Control.h"

#include <map>
#include <string>

namespace kiln {

class SpriteFrame;

namespace ui {
class Scale9Sprite;
}

namespace extension {

// The push button of the control family: a title label and a nine-slice background chosen
// per control state (missing states fall back to NORMAL), a zoom on touch-down relative to
// the scale the button had before the press, and target-action events. The touch area can be
// widened by a margin for the press (touchBeganMargin), another for moves and the release
// (touchMoveMargin) and four side extensions. Main thread only.
class ControlButton : public Control {
public:
    // Tag of the zoom action run on highlight changes.
    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001);

    static ControlButton* create();
    static ControlButton* create(Node* label, ui::Scale9Sprite* backgroundSprite);
    static ControlButton* create(Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(ui::Scale9Sprite* sprite);

    ~ControlButton() override;

    bool init() override;
    std::string getDescription() const override { return "ControlButton"; }

    // ---- per-state titles and backgrounds ----
    virtual std::string getTitleForState(State state);
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state);
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state);
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state);
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual std::string getTitleBMFontForState(State state);
    virtual ui::Scale9Sprite* getBackgroundSpriteForState(State state);
    virtual void setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);

    // ---- initialisers ----
    virtual void setMargins(int marginH, int marginV);
    virtual bool initWithLabelAndBackgroundSprite(
        Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize);
    virtual bool initWithBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(
        const std::string& title, const std::string& fontName, float fontSize);

    // ---- current look and settings ----
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    const std::string& getCurrentTitle() const { return _currentTitle; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(Node* label);
    virtual ui::Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& anchorPoint);
    virtual int getVerticalMargin() const { return _marginV; }
    virtual int getHorizontalOrigin() const { return _marginH; }

    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return _doesAdjustBackgroundImage; }
    bool isPushed() const { return _isPushed; }
    void setTouchExtensions(float left, float right, float top, float bottom);
    void setTouchMoveMargin(float margin) { _touchMoveMargin = margin; }
    void setTouchBeganMargin(float margin) { _touchBeganMargin = margin; }
    using Control::isTouchInside;
    // Inside the bounding box grown by the margin and the side extensions (edges included).
    bool isTouchInside(Touch* touch, float margin);

    // ---- control overrides ----
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Colour and opacity reach the titles and backgrounds of every state, shown or not.
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    ControlButton() = default;

    bool _isPushed = false;
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    float _touchMoveMargin = 0.0f;
    float _touchBeganMargin = 0.0f;
    float _touchExtensionLeft = 0.0f;
    float _touchExtensionRight = 0.0f;
    float _touchExtensionTop = 0.0f;
    float _touchExtensionBottom = 0.0f;
    std::string _currentTitle;
    Color3B _currentTitleColor = Color3B::WHITE;
    Node* _titleLabel = nullptr;
    ui::Scale9Sprite* _backgroundSprite = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 0.0f;
    Vec2 _labelAnchorPoint;
    std::map<int, std::string> _titleDispatchTable;
    std::map<int, Color3B> _titleColorDispatchTable;
    float _zoomBaseScaleX = 1.0f;
    float _zoomBaseScaleY = 1.0f;
    std::map<int, Node*> _titleLabelDispatchTable;
    std::map<int, ui::Scale9Sprite*> _backgroundSpriteDispatchTable;
    int _marginV = 2;
    int _marginH = 8;
};

} // namespace extension
} // namespace kiln
