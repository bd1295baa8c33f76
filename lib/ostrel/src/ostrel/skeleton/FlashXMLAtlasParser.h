#pragma once

#include "kiln/extensions/skeleton/KLXMLParser.h"

#include <cstdint>
#include <map>
#include <string>

namespace ostrel::skeleton {

class FlashAtlasInfo;

// Reads XML texture atlases (a TextureAtlas element with SubTexture children) into
// FlashAtlasInfo objects, one per atlas name; a second atlas of a name already read is
// ignored with its children. Geometry is turned into points with the content scale given
// at construction. Runs on loader threads: nothing it makes is autoreleased.
class FlashXMLAtlasParser : public kiln::extension::skeleton::KLXMLParser {
public:
    // A content scale of 0 or less takes the running director's (1 without one).
    explicit FlashXMLAtlasParser(float contentScale = 0.f);
    ~FlashXMLAtlasParser() override;
    FlashXMLAtlasParser(const FlashXMLAtlasParser&) = delete;
    FlashXMLAtlasParser& operator=(const FlashXMLAtlasParser&) = delete;

    bool parse(kiln::extension::skeleton::KLFileStream& stream) override;

    FlashAtlasInfo* getAtlas(const std::string& name) const;
    FlashAtlasInfo* getAtlasById(uint32_t id) const;
    const std::map<uint32_t, FlashAtlasInfo*>& getAtlases() const { return _atlases; }
    // Releases every atlas.
    void clear();

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

private:
    float _contentScale;
    std::map<uint32_t, FlashAtlasInfo*> _atlases;
    FlashAtlasInfo* _current = nullptr;
    bool _skipping = false;
};

} // namespace ostrel::skeleton
