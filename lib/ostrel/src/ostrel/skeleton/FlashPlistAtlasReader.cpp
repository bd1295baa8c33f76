#include "ostrel/skeleton/FlashPlistAtlasReader.h"

#include "kiln/platform/FileUtils.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"

namespace ostrel::skeleton {

FlashPlistAtlasResult::~FlashPlistAtlasResult()
{
    if (atlas)
        atlas->release();
}

FlashPlistAtlasResult::FlashPlistAtlasResult(FlashPlistAtlasResult&& other) noexcept
    : ok(other.ok)
    , atlas(other.atlas)
    , plistPath(std::move(other.plistPath))
    , dictionary(std::move(other.dictionary))
{
    other.atlas = nullptr;
    other.ok = false;
}

FlashPlistAtlasResult& FlashPlistAtlasResult::operator=(FlashPlistAtlasResult&& other) noexcept
{
    if (this != &other) {
        if (atlas)
            atlas->release();
        ok = other.ok;
        atlas = other.atlas;
        plistPath = std::move(other.plistPath);
        dictionary = std::move(other.dictionary);
        other.atlas = nullptr;
        other.ok = false;
    }
    return *this;
}

FlashPlistAtlasResult readFlashPlistAtlas(const std::string& filename)
{
    FlashPlistAtlasResult result;
    auto* fu = kiln::FileUtils::getInstance();
    const std::string path = fu->fullPathForFilename(filename);
    if (path.empty())
        return result;
    return flashAtlasFromPlist(path, fu->getValueMapFromFile(path));
}

FlashPlistAtlasResult flashAtlasFromPlist(const std::string& path, kiln::ValueMap dictionary)
{
    FlashPlistAtlasResult result;
    const size_t dot = path.rfind('.');
    const std::string name = dot == std::string::npos ? path : path.substr(0, dot);
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string texturePath;
    float scale = 1.f;
    if (const auto meta = dictionary.find("metadata");
        meta != dictionary.end() && meta->second.getType() == kiln::Value::Type::MAP) {
        const auto& metadata = meta->second.asValueMap();
        if (const auto tex = metadata.find("textureFileName"); tex != metadata.end()) {
            const std::string file = tex->second.asString();
            texturePath = directory.empty() ? file : directory + "/" + file;
        }
        if (const auto s = metadata.find("scale"); s != metadata.end())
            scale = s->second.asFloat();
    }
    std::map<std::string, float> frameScales;
    if (const auto scales = dictionary.find("scales");
        scales != dictionary.end() && scales->second.getType() == kiln::Value::Type::MAP) {
        for (const auto& [key, value] : scales->second.asValueMap())
            frameScales[key] = value.asFloat();
    }
    const auto frames = dictionary.find("frames");
    if (frames == dictionary.end() || frames->second.getType() != kiln::Value::Type::MAP)
        return result;

    auto* atlas = new FlashAtlasInfo();
    atlas->init(name, texturePath, scale, frameScales);
    for (const auto& [key, value] : frames->second.asValueMap()) {
        const size_t lastDot = key.rfind('.');
        const std::string frameName = lastDot == std::string::npos ? key : key.substr(0, lastDot);
        // The id drops the extension; the sprite-frame cache knows the frame by its key.
        atlas->addFrame(FlashAtlasFrame::named(key), frameName);
    }
    result.ok = true;
    result.atlas = atlas;
    result.plistPath = path;
    result.dictionary = std::move(dictionary);
    return result;
}

} // namespace ostrel::skeleton
