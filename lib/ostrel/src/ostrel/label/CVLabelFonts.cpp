#include "ostrel/label/CVLabelFonts.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontFreeType.h"

#include <algorithm>

namespace ostrel {

namespace {

CVLabelFontMap& registry()
{
    static CVLabelFontMap fonts;
    return fonts;
}

constexpr char32_t kNumericSigns[] = { U',', U'.', U'%', U':', U'+', U'-', U'*', U'x', U'X', U'/', U'K', U'M',
    U'\u4E07', U'\uBC31', U'\uB9CC', U'\uCC9C', U'\uBC31', U'\uB9CC', U'\u767E' };

} // namespace

CVLabelFontConfig::~CVLabelFontConfig()
{
    if (atlas)
        atlas->release();
}

kiln::FontFreeType* CVLabelFontConfig::getFace() const
{
    return atlas ? dynamic_cast<kiln::FontFreeType*>(atlas->getFont()) : nullptr;
}

bool CVLabelFontConfig::canDraw(const std::u32string& text)
{
    if (std::all_of(text.begin(), text.end(), [this](char32_t c) { return knownGlyphs.count(c) != 0; }))
        return true;
    kiln::FontFreeType* face = getFace();
    if (!face)
        return false;
    for (char32_t c : text) {
        if (c != U'\n' && knownGlyphs.count(c) == 0 && !face->hasGlyph(static_cast<uint32_t>(c)))
            return false;
    }
    knownGlyphs.insert(text.begin(), text.end());
    return true;
}

int CVLabelFontRegistry::registerFont(const std::string& alias, const std::string& fontFile,
    int lineBreakWithoutSpaces, const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB,
    const char* customGlyphs)
{
    kiln::FontFreeType* face = kiln::FontFreeType::create(fontFile, kAtlasFontSize,
        customGlyphs ? kiln::GlyphSet::CUSTOM : kiln::GlyphSet::DYNAMIC, customGlyphs, true, 0.0f,
        faceAdjustA, faceAdjustB);
    if (!face)
        return 0;
    face->setDistanceMapSpread(kDistanceMapSpread);
    face->setAtlasPageSize(static_cast<int>(atlasSize.width), static_cast<int>(atlasSize.height));
    kiln::FontAtlas* atlas = face->createFontAtlas();
    if (!atlas)
        return 0;
    auto config = std::make_shared<CVLabelFontConfig>();
    config->alias = alias;
    config->fontFile = fontFile;
    config->atlas = atlas;
    config->lineBreakWithoutSpaces = lineBreakWithoutSpaces;
    registry()[alias] = std::move(config);
    return 1;
}

int CVLabelFontRegistry::registerDefaultFont(const std::string& fontFile, int lineBreakWithoutSpaces,
    const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB, const char* customGlyphs)
{
    return registerFont(
        "default", fontFile, lineBreakWithoutSpaces, atlasSize, faceAdjustA, faceAdjustB, customGlyphs);
}

int CVLabelFontRegistry::registerNumericFont(const std::string& fontFile, int lineBreakWithoutSpaces,
    const kiln::Size& atlasSize, float faceAdjustA, float faceAdjustB, const char* customGlyphs)
{
    return registerFont(
        "numeric", fontFile, lineBreakWithoutSpaces, atlasSize, faceAdjustA, faceAdjustB, customGlyphs);
}

void CVLabelFontRegistry::clearFonts()
{
    registry().clear();
}

std::shared_ptr<CVLabelFontConfig> CVLabelFontRegistry::findFont(const std::string& alias)
{
    auto it = registry().find(alias);
    return it == registry().end() ? nullptr : it->second;
}

CVLabelFontMap CVLabelFontRegistry::copyFonts()
{
    return registry();
}

bool CVLabelFontRegistry::isNumericText(const std::u32string& text)
{
    if (text.empty())
        return false;
    return std::all_of(text.begin(), text.end(), [](char32_t c) {
        if ((c >= U'0' && c <= U'9') || c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v'
            || c == U'\f')
            return true;
        return std::find(std::begin(kNumericSigns), std::end(kNumericSigns), c) != std::end(kNumericSigns);
    });
}

} // namespace ostrel
