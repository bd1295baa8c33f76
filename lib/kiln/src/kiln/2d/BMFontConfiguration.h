#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace kiln {

// One character of a bitmap font: its cell in the page image (pixels), where to put
// it relative to the pen and how far the pen moves.
struct BitmapGlyphDef {
    unsigned int charID = 0;
    Rect rect;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
};

// The parsed contents of a ".fnt" bitmap-font description, text or binary ("BMF"):
// characters, kerning pairs, line height, native size and the one page image.
// Configurations are kept per path in a process-wide table (`getForFile`), so labels
// that use one description share it.
// Main thread only. Malformed numbers read as 0; blocks of a binary file are read only
// within the file's bounds.
class BMFontConfiguration : public Ref {
public:
    // Parses `fntFile`; null when the file is missing, empty or yields no characters.
    static BMFontConfiguration* create(const std::string& fntFile);

    // The shared configuration of `fntFile` (created and kept on first request), or
    // null. No reference is added for the caller.
    static BMFontConfiguration* getForFile(const std::string& fntFile);
    // Releases every kept configuration and forgets the table.
    static void purgeCachedData();

    // Kerning key of a pair: first << 16 | (second & 0xFFFF).
    static unsigned int kerningKey(unsigned int first, unsigned int second)
    {
        return (first << 16) | (second & 0xFFFFu);
    }

    const std::unordered_map<int, BitmapGlyphDef>& getFontDefDictionary() const { return _fontDefDictionary; }
    const std::unordered_map<unsigned int, int>& getKerningDictionary() const { return _kerningDictionary; }
    const std::set<unsigned int>* getCharacterSet() const { return _characterSet.get(); }
    int getCommonHeight() const { return _commonHeight; }
    const std::string& getAtlasName() const { return _atlasName; }
    int getFontSize() const { return _fontSize; }

    ~BMFontConfiguration() override;

private:
    BMFontConfiguration() = default;
    bool initWithFNTfile(const std::string& fntFile);
    std::unique_ptr<std::set<unsigned int>> parseConfigFile(const std::string& fntFile);
    std::unique_ptr<std::set<unsigned int>> parseBinaryConfigFile(
        const unsigned char* data, size_t size, const std::string& fntFile);
    unsigned int parseCharacterDefinition(const std::string& line);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const std::string& fntFile);
    void parseKerningEntry(const std::string& line);

    std::unordered_map<int, BitmapGlyphDef> _fontDefDictionary;
    int _commonHeight = 0;
    std::string _atlasName;
    std::unordered_map<unsigned int, int> _kerningDictionary;
    std::unique_ptr<std::set<unsigned int>> _characterSet;
    int _fontSize = 0;
};

} // namespace kiln
