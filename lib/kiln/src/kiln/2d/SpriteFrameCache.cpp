#include "kiln/2d/SpriteFrameCache.h"

#include "kiln/2d/PolygonInfo.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/GeometryStrings.h"
#include "kiln/base/Log.h"
#include "kiln/base/Utils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/NinePatchImageParser.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <cmath>
#include <vector>

namespace kiln {

namespace {

SpriteFrameCache* sharedCache = nullptr;

// The one-frame sheet behind the "default.png" stand-in frame.
constexpr const char* kDefaultSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>default.png</key>
        <dict>
            <key>frame</key>
            <string>{{2,2},{64,64}}</string>
            <key>offset</key>
            <string>{0,0}</string>
            <key>rotated</key>
            <false/>
            <key>sourceSize</key>
            <string>{64,64}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key>
        <integer>2</integer>
        <key>size</key>
        <string>{128,128}</string>
        <key>textureFileName</key>
        <string>default.png</string>
    </dict>
</dict>
</plist>
)";

TextureCache* textureCache()
{
    return Director::getInstance()->getTextureCache();
}

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

const Value& entry(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

const ValueMap* dictionaryEntry(const ValueMap& map, const char* key)
{
    const Value& value = entry(map, key);
    return value.getType() == Value::Type::MAP ? &value.asValueMap() : nullptr;
}

std::string stringEntry(const ValueMap& map, const char* key)
{
    return entry(map, key).asString();
}

// "pixelFormat" names of sheets and the formats they select.
bool pixelFormatForName(const std::string& name, Texture2D::PixelFormat* format)
{
    using PF = Texture2D::PixelFormat;
    static const std::pair<const char*, PF> kFormats[] = {
        { "RGBA8888", PF::RGBA8888 },
        { "RGBA4444", PF::RGBA4444 },
        { "RGB5A1", PF::RGB5A1 },
        { "RGBA5551", PF::RGB5A1 },
        { "RGB565", PF::RGB565 },
        { "A8", PF::A8 },
        { "ALPHA", PF::A8 },
        { "I8", PF::I8 },
        { "AI88", PF::AI88 },
        { "ALPHA_INTENSITY", PF::AI88 },
        { "RGB888", PF::RGB888 },
    };
    for (const auto& [text, value] : kFormats) {
        if (name == text) {
            *format = value;
            return true;
        }
    }
    return false;
}

// Integers of a space-separated list ("0 0 10 0 10 10").
std::vector<int> integerList(const std::string& text)
{
    std::vector<int> result;
    size_t start = 0;
    while (start <= text.size()) {
        size_t space = text.find(' ', start);
        if (space == std::string::npos)
            space = text.size();
        result.push_back(utils::atoi(text.substr(start, space - start).c_str()));
        start = space + 1;
    }
    return result;
}

// Builds the triangles of a polygon frame. False when the lists do not fit together:
// an odd number of coordinates, fewer texture coordinates than positions, a partial
// triangle or an index outside the vertices would make drawing read out of bounds.
bool buildPolygon(
    const ValueMap& frameDict, const Size& sourceSizeInPixels, const Size& textureSize, PolygonInfo* polygon)
{
    const std::vector<int> positions = integerList(stringEntry(frameDict, "vertices"));
    const std::vector<int> uvs = integerList(stringEntry(frameDict, "verticesUV"));
    const std::vector<int> indices = integerList(stringEntry(frameDict, "triangles"));
    if (positions.size() % 2 != 0 || uvs.size() != positions.size() || indices.size() % 3 != 0)
        return false;
    const size_t vertexCount = positions.size() / 2;
    if (vertexCount == 0 || vertexCount > 65536 || textureSize.width <= 0 || textureSize.height <= 0)
        return false;
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
            return false;
    }

    const float scale = contentScaleFactor();
    std::vector<V3F_C4B_T2F> verts(vertexCount);
    for (size_t k = 0; k < vertexCount; ++k) {
        V3F_C4B_T2F& v = verts[k];
        v.vertices = Vec3(static_cast<float>(positions[2 * k]) / scale,
            (sourceSizeInPixels.height - static_cast<float>(positions[2 * k + 1])) / scale, 0);
        v.colors = Color4B(255, 255, 255, 255);
        v.texCoords.u = static_cast<float>(uvs[2 * k]) / textureSize.width;
        v.texCoords.v = static_cast<float>(uvs[2 * k + 1]) / textureSize.height;
    }
    std::vector<unsigned short> shortIndices(indices.begin(), indices.end());
    polygon->setTriangles(std::move(verts), std::move(shortIndices));
    polygon->rect = Rect(0, 0, sourceSizeInPixels.width, sourceSizeInPixels.height);
    return true;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!sharedCache)
        sharedCache = new SpriteFrameCache();
    return sharedCache;
}

void SpriteFrameCache::destroyInstance()
{
    if (sharedCache) {
        SpriteFrameCache* cache = sharedCache;
        sharedCache = nullptr;
        cache->release();
    }
}

SpriteFrameCache::SpriteFrameCache()
    : _loadedFileNames(std::make_unique<std::set<std::string>>())
{
    _spriteFramesAliases.reserve(20);
}

SpriteFrameCache::~SpriteFrameCache()
{
    if (_defaultFrame)
        _defaultFrame->release();
    _spriteFrames.clear();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (_loadedFileNames->count(plist) != 0)
        return;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(plist);
    if (dictionary.empty())
        return;

    std::string texturePath;
    if (const ValueMap* metadata = dictionaryEntry(dictionary, "metadata")) {
        const std::string textureName = stringEntry(*metadata, "textureFileName");
        if (!textureName.empty())
            texturePath = files->fullPathFromRelativeFile(textureName, files->fullPathForFilename(plist));
    }
    if (texturePath.empty()) {
        // The picture beside the sheet: ui/icons.plist -> ui/icons.png. Only a dot in the
        // file name counts, so "../sheet" keeps its directory part.
        const size_t slash = plist.rfind('/');
        const size_t dot = plist.rfind('.');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        texturePath = (hasExtension ? plist.substr(0, dot) : plist) + ".png";
    }
    addSpriteFramesWithDictionary(dictionary, texturePath);
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromData(
        plistContent.data(), static_cast<int>(plistContent.size()));
    addSpriteFramesWithDictionary(dictionary, texture);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(
    const ValueMap& dictionary, const std::string& texturePath)
{
    std::string formatName;
    if (const ValueMap* metadata = dictionaryEntry(dictionary, "metadata"))
        formatName = stringEntry(*metadata, "pixelFormat");

    Texture2D* texture = nullptr;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::AUTO;
    if (pixelFormatForName(formatName, &format)) {
        const Texture2D::PixelFormat saved = Texture2D::getDefaultAlphaPixelFormat();
        Texture2D::setDefaultAlphaPixelFormat(format);
        texture = textureCache()->addImage(texturePath);
        Texture2D::setDefaultAlphaPixelFormat(saved);
    } else {
        texture = textureCache()->addImage(texturePath);
    }
    if (texture)
        addSpriteFramesWithDictionary(dictionary, texture);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    const ValueMap* frames = dictionaryEntry(dictionary, "frames");
    if (!frames)
        return;

    int format = 0;
    Size textureSize;
    if (const ValueMap* metadata = dictionaryEntry(dictionary, "metadata")) {
        format = entry(*metadata, "format").asInt();
        textureSize = SizeFromString(stringEntry(*metadata, "size"));
    }
    if (format < 0 || format > 3)
        return;
    // Polygon texture coordinates are relative to the sheet's picture; a sheet that does
    // not give its size uses the texture's own.
    if ((textureSize.width <= 0 || textureSize.height <= 0) && texture)
        textureSize = texture->getContentSizeInPixels();

    const std::string texturePath = texture ? textureCache()->getTextureFilePath(texture) : std::string();
    Image* ninePatchImage = nullptr;
    bool ninePatchImageTried = false;

    for (const auto& [name, frameValue] : *frames) {
        if (frameValue.getType() != Value::Type::MAP || _spriteFrames.at(name))
            continue;
        const ValueMap& frameDict = frameValue.asValueMap();
        SpriteFrame* frame = nullptr;

        if (format == 0) {
            const Rect rect(entry(frameDict, "x").asFloat(), entry(frameDict, "y").asFloat(),
                entry(frameDict, "width").asFloat(), entry(frameDict, "height").asFloat());
            const Vec2 offset(entry(frameDict, "offsetX").asFloat(), entry(frameDict, "offsetY").asFloat());
            const Size original(static_cast<float>(std::abs(entry(frameDict, "originalWidth").asInt())),
                static_cast<float>(std::abs(entry(frameDict, "originalHeight").asInt())));
            frame = SpriteFrame::createWithTexture(texture, rect, false, offset, original);
        } else if (format == 1 || format == 2) {
            const Rect rect = RectFromString(stringEntry(frameDict, "frame"));
            const bool rotated = format == 2 && entry(frameDict, "rotated").asBool();
            frame = SpriteFrame::createWithTexture(texture, rect, rotated,
                PointFromString(stringEntry(frameDict, "offset")),
                SizeFromString(stringEntry(frameDict, "sourceSize")));
        } else {
            const Value& aliases = entry(frameDict, "aliases");
            if (aliases.getType() == Value::Type::VECTOR) {
                for (const Value& alias : aliases.asValueVector())
                    _spriteFramesAliases[alias.asString()] = Value(name);
            }
            const Size spriteSize = SizeFromString(stringEntry(frameDict, "spriteSize"));
            const Vec2 origin = RectFromString(stringEntry(frameDict, "textureRect")).origin;
            const Size sourceSize = SizeFromString(stringEntry(frameDict, "spriteSourceSize"));
            frame = SpriteFrame::createWithTexture(texture,
                Rect(origin.x, origin.y, spriteSize.width, spriteSize.height),
                entry(frameDict, "textureRotated").asBool(),
                PointFromString(stringEntry(frameDict, "spriteOffset")), sourceSize);
            if (frame && frameDict.count("vertices") != 0) {
                PolygonInfo polygon;
                if (buildPolygon(frameDict, sourceSize, textureSize, &polygon))
                    frame->setPolygonInfo(polygon);
                else
                    log("kiln: sprite frame %s: polygon data does not fit together, drawn as a quad",
                        name.c_str());
            }
            if (frame && frameDict.count("anchor") != 0)
                frame->setAnchorPoint(PointFromString(stringEntry(frameDict, "anchor")));
        }
        if (!frame)
            continue;

        if (NinePatchImageParser::isNinePatchImage(name) && texture) {
            if (!ninePatchImageTried) {
                ninePatchImageTried = true;
                ninePatchImage = new Image();
                if (texturePath.empty() || !ninePatchImage->initWithImageFile(texturePath)) {
                    ninePatchImage->release();
                    ninePatchImage = nullptr;
                }
            }
            if (ninePatchImage) {
                NinePatchImageParser parser(ninePatchImage, frame->getRectInPixels(), frame->isRotated());
                texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
            }
        }
        _spriteFrames.insert(name, frame);
    }
    if (ninePatchImage)
        ninePatchImage->release();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    _spriteFrames.insert(frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    if (SpriteFrame* frame = _spriteFrames.at(name))
        return frame;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end())
        return _spriteFrames.at(alias->second.asString());
#ifndef NDEBUG
    // Unknown names fall back to the default picture; say so once per name, or missing
    // art goes unnoticed.
    if (_reportedMissingNames.insert(name).second)
        log("kiln: sprite frame %s not found", name.c_str());
#endif
    if (name == kDefaultFrameName)
        return nullptr;
    return _defaultFrame;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const
{
    return _spriteFrames.find(name) != _spriteFrames.end();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty())
        return;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end()) {
        const std::string frameName = alias->second.asString();
        _spriteFrames.erase(frameName);
        _spriteFramesAliases.erase(frameName);
    } else {
        _spriteFrames.erase(name);
    }
    // Which sheet a frame came from is not recorded: any sheet may now be incomplete.
    _loadedFileNames->clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty())
        return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames->erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary)
{
    const ValueMap* frames = dictionaryEntry(dictionary, "frames");
    if (!frames)
        return;
    for (const auto& frame : *frames)
        _spriteFrames.erase(frame.first);
}

void SpriteFrameCache::removeUnreferencedSpriteFrames()
{
    bool removed = false;
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        SpriteFrame* frame = it->second;
        if (frame->getReferenceCount() == 1 && it->first != kDefaultFrameName) {
            if (Texture2D* texture = frame->getTexture())
                texture->removeSpriteFrameCapInset(frame);
            it = _spriteFrames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        _loadedFileNames->clear();
}

void SpriteFrameCache::loadDefaultSpriteFrame()
{
    Texture2D* texture = textureCache()->getTextureForKey(TextureCache::kDefaultTextureKey);
    addSpriteFramesWithFileContent(kDefaultSheet, texture);
    if (!_defaultFrame) {
        _defaultFrame = _spriteFrames.at(kDefaultFrameName);
        if (_defaultFrame)
            _defaultFrame->retain();
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFileNames->count(plist) != 0;
}

} // namespace kiln
