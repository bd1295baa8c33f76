#pragma once

#include "kiln/math/Color.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <string>

namespace kiln {

enum class HorizontalTextAlign : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class VerticalTextAlign : int32_t { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct SystemFontShadow {
    bool enabled = false;
    Size offset;
    float blur = 0.0f;
    float opacity = 0.0f;
};

struct SystemFontStroke {
    bool enabled = false;
    Color3B colour = Color3B(0, 0, 0);
    uint8_t alpha = 255;
    float size = 0.0f;
};

// How a text is to be drawn with a system (or loose .ttf) font: the record labels hand
// to the system-font renderer and to Texture2D::initWithString. A plain value.
struct SystemFontSpec {
    std::string fontName;
    int fontSize = 0;
    HorizontalTextAlign alignment = HorizontalTextAlign::CENTER;
    VerticalTextAlign vertAlignment = VerticalTextAlign::TOP;
    Size dimensions;
    Color3B fontFillColor = Color3B(255, 255, 255);
    uint8_t fontAlpha = 255;
    SystemFontShadow shadow;
    SystemFontStroke stroke;
    bool enableWrap = true;
    int overflow = 0;
};

} // namespace kiln
