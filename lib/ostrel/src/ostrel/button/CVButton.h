#pragma once

#include "ostrel/button/CVButtonStyle.h"

#include "kiln/extensions/ControlButton.h"

#include <string>

namespace ostrel {

class CVLabel;

// The button of the framework's and the game's views: a control button whose look comes
// from a button style (per-state backgrounds and colours, margins, touch margins, zoom and
// the title's label style). Its title is a CVLabel fitted into the button's preferred
// width (or the title's maximum width) less the margins, shrunk when it does not fit. It
// plays a click sound by name through the application's sound hook when released inside.
// Main thread only.
class CVButton : public kiln::extension::ControlButton {
public:
    static CVButton* create();
    // A new button with the registered style of that name (the default style when none).
    static CVButton* create(const std::string& styleName);
    static CVButton* create(const CVButtonStyle& style);

    bool init() override;
    bool initWithLabelAndBackgroundSprite(
        kiln::Node* label, kiln::ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize) override;
    std::string getDescription() const override { return "CVButton"; }

    // ---- styles ----
    void setStyle(const std::string& styleName);
    void setStyle(const CVButtonStyle& style);
    void setMetrics(const CVButtonMetrics& metrics);
    const CVButtonMetrics& getMetrics() const { return _metrics; }
    // Backgrounds and title colours of the four states; a state without a background
    // keeps the one it has (NORMAL's shows through).
    void setStateStyles(const CVButtonStateStyles& styles);
    const CVButtonStateStyles& getStateStyles() const { return _stateStyles; }
    // A nine-slice sprite of the file (no cap insets) becomes the state's background.
    void setBackgroundForState(const std::string& file, State state);
    // The sheet's frames go to the sprite-frame cache; a nine-slice sprite of the frame
    // becomes the state's background.
    void setBackgroundForState(const std::string& plist, const std::string& frame, State state);

    // ---- title ----
    void setTitleForAllStates(const std::string& title);
    // 0 fits the title into the preferred width.
    void setTitleMaxWidth(float width);
    float getTitleMaxWidth() const { return _titleMaxWidth; }
    void setTitleWraps(bool wraps);
    CVLabel* getTitleCVLabel() const;

    // ---- touch and sound ----
    void setTouchAllowed(bool allowed) { _touchEnabled = allowed; }
    bool isTouchAllowed() const { return _touchEnabled; }
    // Played through the application's sound hook on every release inside; empty plays
    // nothing. Setting it again keeps one handler.
    void setClickSoundName(const std::string& name);
    const std::string& getClickSoundName() const { return _clickSoundName; }

    // ---- control button overrides ----
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    // Nothing while the button is disabled.
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    // Titles are CVLabels with their own fonts: the TTF name is not used.
    void setTitleTTFForState(const std::string& fontName, State state) override;
    std::string getTitleTTFForState(State state) override;
    void setTitleTTFSizeForState(float size, State state) override;
    float getTitleTTFSizeForState(State state) override;

protected:
    CVButton() = default;

    // Lays the title out, then colours the current state's background.
    virtual void updateStateAppearance();
    // Fits the title into the button less the margins, centred, shrunk to fit.
    virtual void layoutTitle();

private:
    void playClickSound(kiln::Ref* sender, int event, const std::string& name);

    CVButtonMetrics _metrics;
    CVButtonStateStyles _stateStyles;
    float _titleMaxWidth = 0;
    std::string _clickSoundName;
    bool _touchEnabled = true;
};

} // namespace ostrel
