#pragma once

#include "kiln/extensions/Control.h"
#include "kiln/math/Color.h"

#include <map>
#include <string>

namespace ostrel {

// The look of a button in one control state.
struct CVButtonStateStyle {
    // A nine-slice image file; when empty, a frame of a sprite-frame sheet (both set).
    std::string backgroundFile;
    std::string backgroundPlist;
    std::string backgroundFrame;
    kiln::Color3B titleColour = kiln::Color3B::WHITE;
    // The colour given to the state's background node.
    kiln::Color3B backgroundColour = kiln::Color3B::WHITE;
    // Copies of the style take white as background colour (no darkening of a pressed image).
    bool plainBackground = false;

    // A copy as a button applies it: white background colour where plainBackground is set.
    CVButtonStateStyle applied() const;
};

// Margins, touch areas, zoom and wrapping of a button.
struct CVButtonMetrics {
    static constexpr float kDefaultTouchMoveMargin = 20.0f;

    float touchBeganMargin = 0;
    float touchMoveMargin = kDefaultTouchMoveMargin;
    float touchExtensionLeft = 0;
    float touchExtensionRight = 0;
    float touchExtensionTop = 0;
    float touchExtensionBottom = 0;
    int marginV = 2;
    int marginH = 10;
    // Passed in this order to the nine-slice sprite's four-inset setter.
    float backgroundInsetLeft = 0;
    float backgroundInsetRight = 0;
    float backgroundInsetTop = 0;
    float backgroundInsetBottom = 0;
    float scaleRatio = 1.1f;
    bool zoomOnTouchDown = false;
    bool titleWraps = false;

    // A copy in which a touch move margin of 0 is the default 20: older layouts and styles
    // write 0 for "not set".
    CVButtonMetrics withDefaultTouchMoveMargin() const;
};

using CVButtonStateStyles = std::map<kiln::extension::Control::State, CVButtonStateStyle>;

struct CVButtonStyle {
    CVButtonStateStyles stateStyles;
    CVButtonMetrics metrics;
    // A registered label style applied to the title; empty for none.
    std::string titleLabelStyle;
};

// Builds button styles. The pressed (HIGH_LIGHTED) state is darkened to (140, 140, 140)
// where it keeps white: its title colour, and its background colour unless the state asks
// for a plain background.
class CVButtonStyleBuilder {
public:
    static constexpr kiln::Color3B kDarkened { 140, 140, 140 };

    CVButtonStyleBuilder& setStateStyle(
        kiln::extension::Control::State state, const CVButtonStateStyle& style);
    CVButtonStyleBuilder& setStateStyles(const CVButtonStateStyles& styles);
    // Placed with a touch move margin of 0 made 20.
    CVButtonStyleBuilder& setMetrics(const CVButtonMetrics& metrics);
    CVButtonStyleBuilder& setTitleLabelStyle(const std::string& labelStyle);
    CVButtonStyleBuilder& setDarkenHighlightedTitle(bool darken);
    CVButtonStyleBuilder& setDarkenHighlightedBackground(bool darken);

    // A copy of the state styles with the pressed state darkened as the flags say.
    CVButtonStateStyles buildStateStyles() const;
    CVButtonStyle build() const;

private:
    CVButtonStateStyles _stateStyles;
    CVButtonMetrics _metrics;
    std::string _titleLabelStyle;
    bool _darkenHighlightedTitle = true;
    bool _darkenHighlightedBackground = true;
};

// The process-wide registry of button styles by name, filled by the game at start-up.
// A name that is not registered gives one shared style of a default builder (default
// metrics, no backgrounds, the pressed state darkened). Main thread only.
class CVButtonStyles {
public:
    // Replaces a style registered under the same name.
    static void registerButtonStyle(const std::string& name, const CVButtonStyle& style);
    static bool hasButtonStyle(const std::string& name);
    static const CVButtonStyle& getButtonStyle(const std::string& name);
    static const CVButtonStyle& defaultStyle();
    // Forgets every registered style (tests and restarts).
    static void clearButtonStyles();
};

} // namespace ostrel
