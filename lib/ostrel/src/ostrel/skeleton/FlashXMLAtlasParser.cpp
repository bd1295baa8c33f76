#include "ostrel/skeleton/FlashXMLAtlasParser.h"

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Utils.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"

#include <cstring>

namespace ostrel::skeleton {

using kiln::extension::skeleton::hashName;

namespace {

// name → value of a SAX attribute list.
std::map<std::string, std::string> attributeMap(const char** atts)
{
    std::map<std::string, std::string> out;
    for (size_t i = 0; atts && atts[i] && atts[i + 1]; i += 2)
        out[atts[i]] = atts[i + 1];
    return out;
}

// Empty is 0, anything else the engine's atof.
float floatOf(const std::map<std::string, std::string>& attrs, const char* key, float fallback = 0.f)
{
    const auto found = attrs.find(key);
    if (found == attrs.end())
        return fallback;
    return found->second.empty() ? 0.f : static_cast<float>(kiln::utils::atof(found->second.c_str()));
}

} // namespace

FlashXMLAtlasParser::FlashXMLAtlasParser(float contentScale)
    : _contentScale(contentScale)
{
    if (_contentScale <= 0.f) {
        auto* director = kiln::Director::getInstanceIfExists();
        _contentScale = director ? director->getContentScaleFactor() : 1.f;
    }
}

FlashXMLAtlasParser::~FlashXMLAtlasParser()
{
    clear();
    if (_current)
        _current->release();
}

bool FlashXMLAtlasParser::parse(kiln::extension::skeleton::KLFileStream& stream)
{
    _skipping = false;
    const bool ok = KLXMLParser::parse(stream);
    // An atlas whose element never ended (a malformed document) is not kept.
    if (_current) {
        _current->release();
        _current = nullptr;
    }
    return ok;
}

FlashAtlasInfo* FlashXMLAtlasParser::getAtlas(const std::string& name) const
{
    return getAtlasById(hashName(name));
}

FlashAtlasInfo* FlashXMLAtlasParser::getAtlasById(uint32_t id) const
{
    const auto found = _atlases.find(id);
    return found == _atlases.end() ? nullptr : found->second;
}

void FlashXMLAtlasParser::clear()
{
    for (auto& [id, atlas] : _atlases)
        atlas->release();
    _atlases.clear();
}

void FlashXMLAtlasParser::startElement(void*, const char* name, const char** atts)
{
    const float invScale = 1.f / _contentScale;
    if (std::strcmp(name, "TextureAtlas") == 0) {
        const auto attrs = attributeMap(atts);
        const float scale = floatOf(attrs, "scale", 1.f);
        const auto imagePathIt = attrs.find("imagePath");
        const std::string imagePath = imagePathIt == attrs.end() ? std::string() : imagePathIt->second;
        std::string atlasName;
        if (const auto n = attrs.find("name"); n != attrs.end()) {
            atlasName = n->second;
        } else {
            atlasName = imagePath.substr(0, imagePath.find('.'));
            const size_t hd = atlasName.find("-hd");
            if (hd != std::string::npos && hd + 3 == atlasName.size())
                atlasName.erase(hd);
        }
        if (_current) {
            _current->release();
            _current = nullptr;
        }
        if (_atlases.count(hashName(atlasName))) {
            _skipping = true;
            return;
        }
        _current = new FlashAtlasInfo();
        _current->init(atlasName, imagePath, scale, {});
        return;
    }
    if (std::strcmp(name, "SubTexture") == 0) {
        if (_skipping || !_current)
            return;
        const auto attrs = attributeMap(atts);
        const auto frameName = attrs.find("name");
        if (frameName == attrs.end() || !attrs.count("x") || !attrs.count("y") || !attrs.count("width")
            || !attrs.count("height")) {
            kiln::log("flash atlas: SubTexture without name or geometry skipped\n");
            return;
        }
        const kiln::Rect rect(floatOf(attrs, "x") * invScale, floatOf(attrs, "y") * invScale,
            floatOf(attrs, "width") * invScale, floatOf(attrs, "height") * invScale);
        kiln::Vec2 offset;
        kiln::Size source;
        if (attrs.count("frameX") || attrs.count("frameY") || attrs.count("frameWidth")
            || attrs.count("frameHeight")) {
            offset = kiln::Vec2(floatOf(attrs, "frameX") * invScale, floatOf(attrs, "frameY") * invScale);
            source = kiln::Size(
                floatOf(attrs, "frameWidth") * invScale, floatOf(attrs, "frameHeight") * invScale);
        }
        _current->addFrame(FlashAtlasFrame::geometry(rect, offset, source), frameName->second);
    }
}

void FlashXMLAtlasParser::endElement(void*, const char* name)
{
    if (std::strcmp(name, "TextureAtlas") != 0)
        return;
    if (!_skipping && _current) {
        _current->deduplicate();
        _atlases[_current->getId()] = _current;
        _current = nullptr;
    }
    if (_current) {
        _current->release();
        _current = nullptr;
    }
    _skipping = false;
}

void FlashXMLAtlasParser::textHandler(void*, const char*, size_t) { }

} // namespace ostrel::skeleton
