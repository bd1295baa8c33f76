#include "kiln/2d/FontFNT.h"

#include "kiln/2d/BMFontConfiguration.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/renderer/TextureContext.h"

#include <cmath>

namespace kiln {
namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;

Texture2D* loadPageImage(const std::string& path)
{
    Director* director = Director::getInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    if (!cache || path.empty())
        return nullptr;
    return cache->addImage(path);
}

} // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = BMFontConfiguration::getForFile(fntFilePath);
    if (!configuration)
        return nullptr;
    if (!loadPageImage(configuration->getAtlasName()))
        return nullptr;
    const float scaleFactor = texture_context::contentScaleFactor();
    auto* font = new FontFNT(configuration, Vec2(imageOffset.x / scaleFactor, imageOffset.y / scaleFactor));
    font->setFontSize(static_cast<float>(configuration->getFontSize()));
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData()
{
    BMFontConfiguration::purgeCachedData();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration)
    , _imageOffset(imageOffset)
{
    _configuration->retain();
}

FontFNT::~FontFNT()
{
    _configuration->release();
}

int FontFNT::getOriginalFontSize() const
{
    return _configuration->getFontSize();
}

int FontFNT::getHorizontalKerningForChars(char16_t first, char16_t second) const
{
    const auto& kernings = _configuration->getKerningDictionary();
    auto it = kernings.find(BMFontConfiguration::kerningKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

std::vector<float> FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text) const
{
    if (text.empty())
        return {};
    std::vector<float> kernings(text.size(), 0.0f);
    for (size_t i = 1; i < text.size(); ++i)
        kernings[i] = static_cast<float>(getHorizontalKerningForChars(text[i - 1], text[i]));
    return kernings;
}

FontAtlas* FontFNT::createFontAtlas()
{
    const auto& definitions = _configuration->getFontDefDictionary();
    const auto* characterSet = _configuration->getCharacterSet();
    if (definitions.empty() || !characterSet || characterSet->empty()
        || _configuration->getCommonHeight() == 0)
        return nullptr;

    auto* atlas = new FontAtlas(this, FontAtlas::kDefaultPageSize, FontAtlas::kDefaultPageSize);
    const int nativeSize = _configuration->getFontSize();
    float factor = 1.0f;
    if (nativeSize != 0 && std::fabs(_fontSize - static_cast<float>(nativeSize)) >= kFloatEpsilon)
        factor = _fontSize / static_cast<float>(nativeSize);
    atlas->setLineHeight(static_cast<float>(_configuration->getCommonHeight()) * factor);

    const float scaleFactor = texture_context::contentScaleFactor();
    for (const auto& [id, def] : definitions) {
        if (def.charID > 0xFFFF)
            continue;
        GlyphRecord record;
        record.u = def.rect.origin.x / scaleFactor + _imageOffset.x;
        record.v = def.rect.origin.y / scaleFactor + _imageOffset.y;
        record.width = def.rect.size.width / scaleFactor;
        record.height = def.rect.size.height / scaleFactor;
        record.offsetX = def.xOffset;
        record.offsetY = def.yOffset;
        record.pageIndex = 0;
        record.valid = true;
        record.advance = def.xAdvance;
        atlas->addLetterDefinition(static_cast<char16_t>(def.charID), record);
    }

    Texture2D* texture = loadPageImage(_configuration->getAtlasName());
    if (!texture) {
        atlas->release();
        return nullptr;
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

} // namespace kiln
