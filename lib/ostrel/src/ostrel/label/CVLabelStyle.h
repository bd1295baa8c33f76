#pragma once

#include "kiln/math/Color.h"

#include <string>

namespace ostrel {

// One of a label's two strokes, drawn around the text in the label's own shader pass.
struct CVLabelStroke {
    kiln::Color4B colour = kiln::Color4B(0, 0, 0, 255);
    float width = 0;
    float offsetX = 0;
    float offsetY = 0;
    bool visible = false;
};

// A vertical two-colour gradient over the glyphs, and the grey-scale switch.
struct CVLabelGradient {
    kiln::Color3B top = kiln::Color3B::WHITE;
    kiln::Color3B bottom = kiln::Color3B::WHITE;
    bool enabled = false;
    bool grayscale = false;
};

struct CVLabelTextStyle {
    CVLabelStroke smallStroke;
    CVLabelStroke largeStroke;
    CVLabelGradient gradient;
};

// A named look that layouts and code apply to labels by name.
struct CVLabelStyle {
    std::string fontAlias;
    kiln::Color4B textColour = kiln::Color4B::WHITE;
    CVLabelTextStyle textStyle;
    bool italics = false;
    bool underline = false;
    float fontSize = 0; // 0 keeps the label's size
};

// The process-wide registry of label styles. A name that is not registered gives one
// shared default style. Main thread only; filled at start-up.
class CVLabelStyles {
public:
    static void registerLabelStyle(const std::string& name, const CVLabelStyle& style);
    static bool hasLabelStyle(const std::string& name);
    static const CVLabelStyle& getLabelStyle(const std::string& name);
    // Forgets every registered style (tests and restarts).
    static void clearLabelStyles();

    // A visible stroke of width 0 gets width 1 (small) or 2 (large); then, when both are
    // visible and the small one is wider, or when only the large one is visible, the two
    // swap places.
    static CVLabelTextStyle resolveStrokeWidths(const CVLabelTextStyle& style);
    // (g, g, g) with g the integer part of 0.299 r + 0.587 g + 0.114 b; alpha kept.
    static kiln::Color4B grey(const kiln::Color4B& colour);
};

} // namespace ostrel
