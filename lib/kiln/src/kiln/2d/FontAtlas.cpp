#include "kiln/2d/FontAtlas.h"

#include "kiln/2d/Font.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace kiln {

const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__cc_PURGE_FONTATLAS";
const char* const FontAtlas::CMD_RESET_FONTATLAS = "__cc_RESET_FONTATLAS";

FontAtlas::FontAtlas(Font* font, int pageWidth, int pageHeight)
    : _font(font)
    , _width(std::max(pageWidth, 1))
    , _height(std::max(pageHeight, 1))
{
    if (_font)
        _font->retain();
    _fontFreeType = dynamic_cast<FontFreeType*>(font);
    if (_fontFreeType) {
        _fontAscender = _fontFreeType->getFontAscender();
        _letterEdgeExtend = 2;
        _letterPadding
            = _fontFreeType->isDistanceFieldEnabled() ? 2 * _fontFreeType->getDistanceMapSpread() : 0;
        reinit();
    }
}

FontAtlas::~FontAtlas()
{
    if (_fontFreeType && _fontFreeType->_fontAtlas == this)
        _fontFreeType->_fontAtlas = nullptr;
    releaseTextures();
    if (_font)
        _font->release();
}

void FontAtlas::reinit()
{
    const bool outlined = _fontFreeType->getOutlineSize() > 0.0f;
    // The line height is derived afresh so that a reset atlas does not grow it twice.
    _lineHeight = static_cast<float>(_font->getFontMaxHeight());
    _currentPageDataSize = _width * _height;
    if (outlined) {
        _currentPageDataSize *= 2;
        _lineHeight += 2.0f * _fontFreeType->getOutlineSize();
    }
    _currentPageData.assign(static_cast<size_t>(_currentPageDataSize), 0);

    auto* texture = new Texture2D();
    const auto format = outlined ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    texture->initWithData(_currentPageData.data(), _currentPageDataSize, format, _width, _height,
        Size(static_cast<float>(_width), static_cast<float>(_height)));
    if (_antialiasEnabled)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    addTexture(texture, 0);
    texture->release();
}

void FontAtlas::addLetterDefinition(char16_t letter, const GlyphRecord& record)
{
    _letterDefinitions[letter] = record;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letter, GlyphRecord& out) const
{
    auto it = _letterDefinitions.find(letter);
    if (it == _letterDefinitions.end())
        return false;
    out = it->second;
    return out.valid;
}

void FontAtlas::addTexture(Texture2D* texture, int page)
{
    if (!texture)
        return;
    texture->retain();
    auto it = _atlasTextures.find(page);
    if (it != _atlasTextures.end()) {
        if (it->second)
            it->second->release();
        it->second = texture;
    } else {
        _atlasTextures.emplace(page, texture);
    }
}

Texture2D* FontAtlas::getTexture(int page) const
{
    auto it = _atlasTextures.find(page);
    return it == _atlasTextures.end() ? nullptr : it->second;
}

void FontAtlas::scaleFontLetterDefinition(float scaleFactor)
{
    for (auto& [letter, record] : _letterDefinitions) {
        record.width *= scaleFactor;
        record.height *= scaleFactor;
        record.offsetX *= scaleFactor;
        record.offsetY *= scaleFactor;
        record.advance *= scaleFactor;
    }
}

void FontAtlas::setAntiAliasTexParameters()
{
    if (_antialiasEnabled)
        return;
    _antialiasEnabled = true;
    for (auto& [page, texture] : _atlasTextures)
        if (texture)
            texture->setAntiAliasTexParameters();
}

void FontAtlas::setAliasTexParameters()
{
    if (!_antialiasEnabled)
        return;
    _antialiasEnabled = false;
    for (auto& [page, texture] : _atlasTextures)
        if (texture)
            texture->setAliasTexParameters();
}

void FontAtlas::releaseTextures()
{
    for (auto& [page, texture] : _atlasTextures)
        if (texture)
            texture->release();
    _atlasTextures.clear();
}

void FontAtlas::reset()
{
    releaseTextures();
    _currLineHeight = 0;
    _currentPage = 0;
    _currentPageOrigX = 0;
    _currentPageOrigY = 0;
    _letterDefinitions.clear();
    reinit();
}

void FontAtlas::purgeTexturesAtlas()
{
    if (!_fontFreeType)
        return;
    reset();
    Director* director = Director::getInstanceIfExists();
    if (!director || !director->getEventDispatcher())
        return;
    // Listeners may give their last reference back while the first event is sent;
    // the second event only carries this atlas's address, it does not touch it.
    EventDispatcher* dispatcher = director->getEventDispatcher();
    void* self = this;
    dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, self);
    dispatcher->dispatchCustomEvent(CMD_RESET_FONTATLAS, self);
}

void FontAtlas::convertToGB2312(const std::u16string& text, std::map<char16_t, unsigned int>& charCodeMap)
{
    iconv_t converter = iconv_open("GB2312", "UTF-16LE");
    for (char16_t unit : text) {
        if (unit < 256) {
            charCodeMap[unit] = unit;
            continue;
        }
        if (converter == reinterpret_cast<iconv_t>(-1))
            continue;
        char in[2] = { static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8) };
        char out[4] = {};
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof(in);
        size_t outLeft = sizeof(out);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            continue;
        if (sizeof(out) - outLeft != 2)
            continue;
        charCodeMap[unit] = (static_cast<unsigned int>(static_cast<unsigned char>(out[0])) << 8)
            | static_cast<unsigned char>(out[1]);
    }
    if (converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(converter);
}

void FontAtlas::findNewCharacters(const std::u16string& text, std::map<char16_t, unsigned int>& charCodeMap)
{
    std::u16string newChars;
    if (_letterDefinitions.empty()) {
        newChars = text;
    } else {
        for (char16_t unit : text)
            if (_letterDefinitions.find(unit) == _letterDefinitions.end())
                newChars.push_back(unit);
    }
    if (newChars.empty())
        return;
    switch (_fontFreeType->getEncoding()) {
    case FT_ENCODING_UNICODE:
        for (char16_t unit : newChars)
            charCodeMap[unit] = unit;
        break;
    case FT_ENCODING_GB2312:
        convertToGB2312(newChars, charCodeMap);
        break;
    default:
        break;
    }
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text)
{
    if (!_fontFreeType)
        return false;
    std::map<char16_t, unsigned int> codes;
    findNewCharacters(text, codes);
    if (codes.empty())
        return false;

    const float scaleFactor = texture_context::contentScaleFactor();
    const bool outlined = _fontFreeType->getOutlineSize() > 0.0f;
    const auto format = outlined ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    const int halfPadding = _letterPadding / 2;
    const int halfExtend = _letterEdgeExtend / 2;
    int startRow = _currentPageOrigY;

    GlyphBitmap glyph;
    for (const auto& [letter, code] : codes) {
        GlyphRecord record;
        _fontFreeType->getGlyphBitmap(code, glyph);
        if (!glyph.pixels.empty() && glyph.width > 0 && glyph.height > 0) {
            record.valid = true;
            record.width = glyph.rect.size.width + _letterPadding + _letterEdgeExtend;
            record.height = glyph.rect.size.height + _letterPadding + _letterEdgeExtend;
            record.offsetX = glyph.rect.origin.x - halfPadding - halfExtend;
            record.offsetY = _fontAscender + glyph.rect.origin.y - halfPadding - halfExtend;

            if (_currentPageOrigX + record.width > _width) {
                _currentPageOrigY += _currLineHeight;
                _currLineHeight = 0;
                _currentPageOrigX = 0;
                if (_currentPageOrigY + _lineHeight + _letterPadding + _letterEdgeExtend >= _height) {
                    updateTextureContent(startRow, _height);
                    startRow = 0;
                    _currentPageOrigY = 0;
                    std::fill(_currentPageData.begin(), _currentPageData.end(), 0);
                    ++_currentPage;
                    auto* texture = new Texture2D();
                    texture->initWithData(_currentPageData.data(), _currentPageDataSize, format, _width,
                        _height, Size(static_cast<float>(_width), static_cast<float>(_height)));
                    if (_antialiasEnabled)
                        texture->setAntiAliasTexParameters();
                    else
                        texture->setAliasTexParameters();
                    addTexture(texture, _currentPage);
                    texture->release();
                }
            }
            const int glyphHeight = glyph.height + _letterPadding + _letterEdgeExtend;
            _currLineHeight = std::max(_currLineHeight, glyphHeight);
            _fontFreeType->renderCharAt(_currentPageData.data(), _width, _height,
                _currentPageOrigX + halfExtend, _currentPageOrigY + halfExtend, glyph);

            record.u = static_cast<float>(_currentPageOrigX);
            record.v = static_cast<float>(_currentPageOrigY);
            record.pageIndex = _currentPage;
            _currentPageOrigX += static_cast<int>(record.width + 1);

            record.width /= scaleFactor;
            record.height /= scaleFactor;
            record.u /= scaleFactor;
            record.v /= scaleFactor;
        } else {
            record.valid = glyph.advance != 0.0f;
            ++_currentPageOrigX;
        }
        record.advance = glyph.advance;
        _letterDefinitions[letter] = record;
    }
    updateTextureContent(startRow, _currentPageOrigY + _currLineHeight);
    return true;
}

void FontAtlas::updateTextureContent(int startRow, int endRow)
{
    startRow = std::clamp(startRow, 0, _height);
    endRow = std::clamp(endRow, 0, _height);
    Texture2D* texture = getTexture(_currentPage);
    if (!texture || endRow <= startRow)
        return;
    const int bytesPerPixel = _fontFreeType && _fontFreeType->getOutlineSize() > 0.0f ? 2 : 1;
    gl().pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    texture->updateWithData(_currentPageData.data() + static_cast<size_t>(startRow) * _width * bytesPerPixel,
        0, startRow, _width, endRow - startRow);
}

} // namespace kiln
