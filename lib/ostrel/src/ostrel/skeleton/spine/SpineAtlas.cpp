#include "ostrel/skeleton/spine/SpineAtlas.h"

#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <cmath>
#include <sstream>

namespace ostrel::skeleton::spine {

namespace {

bool readNumber(std::istringstream& in, float& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value) && value >= 0.f && value <= 65536.f;
}

} // namespace

SpineAtlas::~SpineAtlas()
{
    for (Page& page : _pages) {
        if (page.image)
            page.image->release();
        if (page.texture) {
            // The cache and this atlas hold it: nothing else uses it any more.
            if (page.texture->getReferenceCount() == 2)
                if (auto* director = kiln::Director::getInstance(); director && director->getTextureCache())
                    director->getTextureCache()->removeTexture(page.texture);
            page.texture->release();
        }
    }
}

std::unique_ptr<SpineAtlas> SpineAtlas::parse(
    const std::string& text, const std::string& folder, std::string* error)
{
    std::unique_ptr<SpineAtlas> atlas(new SpineAtlas());
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = "atlas line " + std::to_string(number) + ": " + what;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string directive;
        if (!(in >> directive) || directive[0] == '#')
            continue;
        if (directive == "page") {
            std::string file;
            std::getline(in >> std::ws, file);
            if (file.empty())
                return fail("page without a file");
            atlas->_pages.push_back({ folder + file });
        } else if (directive == "region") {
            Region region;
            if (atlas->_pages.empty())
                return fail("region before any page");
            if (!(in >> region.name) || !readNumber(in, region.x) || !readNumber(in, region.y)
                || !readNumber(in, region.width) || !readNumber(in, region.height))
                return fail("region needs a name, x, y, width and height");
            std::string extra;
            if (in >> extra)
                return fail("unexpected text after the region");
            region.page = atlas->_pages.size() - 1;
            atlas->_regions.push_back(std::move(region));
        } else {
            return fail("unknown directive '" + directive + "'");
        }
    }
    if (atlas->_pages.empty())
        return fail("no page");
    return atlas;
}

std::unique_ptr<SpineAtlas> SpineAtlas::load(const std::string& path, std::string* error)
{
    auto* files = kiln::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        if (error)
            *error = "cannot read " + path;
        return nullptr;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::unique_ptr<SpineAtlas> atlas = parse(text, folder, error);
    if (!atlas)
        return nullptr;
    for (Page& page : atlas->_pages) {
        const kiln::Data bytes = files->getDataFromFile(page.file);
        auto* image = new kiln::Image();
        if (bytes.isNull() || !image->initWithImageData(bytes.getBytes(), bytes.getSize())) {
            image->release();
            if (error)
                *error = "cannot decode " + page.file;
            return nullptr;
        }
        page.image = image;
        page.width = image->getWidth();
        page.height = image->getHeight();
    }
    for (const Region& region : atlas->_regions) {
        const Page& page = atlas->_pages[region.page];
        if (region.x + region.width > static_cast<float>(page.width)
            || region.y + region.height > static_cast<float>(page.height)) {
            if (error)
                *error = "region " + region.name + " lies outside its page";
            return nullptr;
        }
    }
    return atlas;
}

const SpineAtlas::Region* SpineAtlas::findRegion(const std::string& name) const
{
    for (const Region& region : _regions)
        if (region.name == name)
            return &region;
    return nullptr;
}

bool SpineAtlas::uploadTextures()
{
    auto* cache = kiln::Director::getInstance()->getTextureCache();
    bool all = true;
    for (Page& page : _pages) {
        if (!page.texture && page.image && cache) {
            page.texture = cache->addImage(page.image, page.file);
            if (page.texture) {
                page.texture->retain();
                // The pixels now live in the texture.
                page.image->release();
                page.image = nullptr;
            }
        }
        all = all && page.texture;
    }
    return all;
}

kiln::Texture2D* SpineAtlas::getTexture(const Region& region) const
{
    return region.page < _pages.size() ? _pages[region.page].texture : nullptr;
}

} // namespace ostrel::skeleton::spine
