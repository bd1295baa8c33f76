#pragma once

#include "kiln/math/Size.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace kiln {
class FontAtlas;
class FontFreeType;
} // namespace kiln

namespace ostrel {

// One registered label font: a distance-field face of a TTF file rendered at 18 points
// into one atlas that every label of the font shares. The file is also the system-font
// name that labels fall back to when the face cannot draw a text.
struct CVLabelFontConfig {
    CVLabelFontConfig() = default;
    CVLabelFontConfig(const CVLabelFontConfig&) = delete;
    CVLabelFontConfig& operator=(const CVLabelFontConfig&) = delete;
    ~CVLabelFontConfig();

    // The face behind the atlas (kept alive by it).
    kiln::FontFreeType* getFace() const;
    // True when every character of `text` has a glyph; the characters found are
    // remembered, so a text seen once is answered from the set. Line feeds need none.
    bool canDraw(const std::u32string& text);

    std::string alias;
    std::string fontFile;
    kiln::FontAtlas* atlas = nullptr; // retained
    std::set<char32_t> knownGlyphs { U'\n' };
    int lineBreakWithoutSpaces = 0;
};

using CVLabelFontMap = std::map<std::string, std::shared_ptr<CVLabelFontConfig>>;

// The process-wide registry of label fonts by alias. "default" is every alias's
// fall-back and "numeric" serves numeric texts. Labels copy the registry when they are
// made, so later registrations do not reach existing labels. Main thread only; filled
// at start-up.
class CVLabelFontRegistry {
public:
    static constexpr float kAtlasFontSize = 18.0f;
    static constexpr int kDistanceMapSpread = 6;

    // 1 when registered; 0 (and nothing registered) when the face cannot be made from
    // the file. `customGlyphs` (UTF-8) renders those letters up front; null renders
    // letters on first use. The two face adjustments are passed to the face.
    static int registerFont(const std::string& alias, const std::string& fontFile, int lineBreakWithoutSpaces,
        const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB, const char* customGlyphs);
    static int registerDefaultFont(const std::string& fontFile, int lineBreakWithoutSpaces,
        const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB, const char* customGlyphs);
    static int registerNumericFont(const std::string& fontFile, int lineBreakWithoutSpaces,
        const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB, const char* customGlyphs);
    static void clearFonts();
    static std::shared_ptr<CVLabelFontConfig> findFont(const std::string& alias);
    static CVLabelFontMap copyFonts();

    // Not empty, and only decimal digits, white space and the numeric signs (thousands
    // separators, %, :, signs, x, K, M and the CJK and Hangul number words).
    static bool isNumericText(const std::u32string& text);
};

} // namespace ostrel
