#include "ostrel/skeleton/FlashAtlasInfo.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/renderer/Texture2D.h"

namespace ostrel::skeleton {

using kiln::extension::skeleton::hashName;

std::unique_ptr<FlashAtlasFrame> FlashAtlasFrame::named(const std::string& spriteFrameName)
{
    auto frame = std::make_unique<FlashAtlasFrame>();
    frame->_named = true;
    frame->_spriteFrameName = spriteFrameName;
    return frame;
}

std::unique_ptr<FlashAtlasFrame> FlashAtlasFrame::geometry(
    const kiln::Rect& rect, const kiln::Vec2& offset, const kiln::Size& sourceSize)
{
    auto frame = std::make_unique<FlashAtlasFrame>();
    frame->_rect = rect;
    frame->_offset = offset;
    frame->_sourceSize = sourceSize;
    return frame;
}

FlashAtlasFrame::~FlashAtlasFrame()
{
    if (_spriteFrame)
        _spriteFrame->release();
}

bool FlashAtlasFrame::sameSource(const FlashAtlasFrame& other) const
{
    if (_named != other._named)
        return false;
    if (_named)
        return _spriteFrameName == other._spriteFrameName;
    return _rect.origin == other._rect.origin && _rect.size.width == other._rect.size.width
        && _rect.size.height == other._rect.size.height && _offset == other._offset
        && _sourceSize.width == other._sourceSize.width && _sourceSize.height == other._sourceSize.height;
}

bool FlashAtlasFrame::build(kiln::Texture2D* texture)
{
    if (_built)
        return _spriteFrame != nullptr;
    _built = true;
    if (_named) {
        _spriteFrame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(_spriteFrameName);
        if (_spriteFrame)
            _spriteFrame->retain();
    } else if (texture) {
        auto* frame = new kiln::SpriteFrame();
        if (frame->initWithTexture(texture, _rect)) {
            kiln::Size original = _sourceSize;
            if (original.width == 0.f && original.height == 0.f)
                original = _rect.size;
            frame->setOriginalSize(original);
            frame->setOffset(kiln::Vec2(-((original.width - _rect.size.width) * 0.5f + _offset.x),
                (original.height - _rect.size.height) * 0.5f + _offset.y));
            _spriteFrame = frame;
        } else {
            frame->release();
        }
    }
    if (!_spriteFrame)
        return false;

    if (_spriteFrame->hasPolygonInfo()) {
        const auto& tri = _spriteFrame->getPolygonInfo().triangles;
        _vertices.assign(tri.verts, tri.verts + tri.vertCount);
        _indices.assign(tri.indices, tri.indices + tri.indexCount);
    } else {
        const kiln::Rect& r = _spriteFrame->getRect();
        const kiln::Rect& px = _spriteFrame->getRectInPixels();
        kiln::Texture2D* tex = _spriteFrame->getTexture();
        const float tw = tex ? static_cast<float>(tex->getPixelsWide()) : 0.f;
        const float th = tex ? static_cast<float>(tex->getPixelsHigh()) : 0.f;
        float l = 0.f, t = 0.f, rr = 0.f, b = 0.f;
        if (tw > 0.f && th > 0.f) {
            const float pw = _spriteFrame->isRotated() ? px.size.height : px.size.width;
            const float ph = _spriteFrame->isRotated() ? px.size.width : px.size.height;
            l = px.origin.x / tw;
            t = px.origin.y / th;
            rr = (px.origin.x + pw) / tw;
            b = (px.origin.y + ph) / th;
        }
        const float w = r.size.width;
        const float h = r.size.height;
        const kiln::Color4B white { 255, 255, 255, 255 };
        // Top-left, top-right, bottom-right, bottom-left.
        kiln::V3F_C4B_T2F corners[4];
        corners[0].vertices = kiln::Vec3(0.f, h, 0.f);
        corners[1].vertices = kiln::Vec3(w, h, 0.f);
        corners[2].vertices = kiln::Vec3(w, 0.f, 0.f);
        corners[3].vertices = kiln::Vec3(0.f, 0.f, 0.f);
        if (_spriteFrame->isRotated()) {
            corners[0].texCoords = { l, b };
            corners[1].texCoords = { l, t };
            corners[2].texCoords = { rr, t };
            corners[3].texCoords = { rr, b };
        } else {
            corners[0].texCoords = { l, t };
            corners[1].texCoords = { rr, t };
            corners[2].texCoords = { rr, b };
            corners[3].texCoords = { l, b };
        }
        for (auto& c : corners)
            c.colors = white;
        _vertices.assign(corners, corners + 4);
        _indices = { 0, 1, 2, 0, 2, 3 };
    }
    _height = _spriteFrame->getRect().size.height;
    return true;
}

FlashAtlasInfo::~FlashAtlasInfo()
{
    if (_hasPending) {
        if (auto* director = kiln::Director::getInstanceIfExists())
            director->getTextureCache()->unbindImageAsync(_pending);
    }
    _frames.clear();
    if (_texture) {
        kiln::Texture2D* texture = _texture;
        _texture = nullptr;
        if (auto* director = kiln::Director::getInstanceIfExists())
            director->getTextureCache()->removeTexture(texture);
        texture->release();
    }
}

bool FlashAtlasInfo::init(const std::string& name, const std::string& texturePath, float scale,
    const std::map<std::string, float>& frameScales)
{
    _name = name;
    _id = hashName(name);
    _texturePath = texturePath;
    _scale = scale;
    _frameScales = frameScales;
    return true;
}

float FlashAtlasInfo::getScaleFor(const std::string& name) const
{
    const auto found = _frameScales.find(name);
    return _scale * (found == _frameScales.end() ? 1.f : found->second);
}

void FlashAtlasInfo::addFrame(std::unique_ptr<FlashAtlasFrame> frame, const std::string& name)
{
    if (!frame)
        return;
    _frames.try_emplace(hashName(name), std::move(frame));
}

void FlashAtlasInfo::deduplicate()
{
    for (auto it = _frames.begin(); it != _frames.end(); ++it) {
        if (_aliases.count(it->first))
            continue;
        for (auto later = std::next(it); later != _frames.end(); ++later) {
            if (!_aliases.count(later->first) && later->second->sameSource(*it->second))
                _aliases[later->first] = it->first;
        }
    }
    for (const auto& [alias, kept] : _aliases)
        _frames.erase(alias);
}

bool FlashAtlasInfo::hasFrame(uint32_t id) const
{
    const auto alias = _aliases.find(id);
    return _frames.count(alias == _aliases.end() ? id : alias->second) != 0;
}

FlashAtlasFrame* FlashAtlasInfo::getFrame(uint32_t id)
{
    const auto alias = _aliases.find(id);
    if (alias != _aliases.end())
        id = alias->second;
    const auto found = _frames.find(id);
    if (found != _frames.end())
        return found->second.get();
    kiln::log("sprite has not exist %u \n", id);
    static FlashAtlasFrame empty;
    return &empty;
}

kiln::Texture2D* FlashAtlasInfo::getTexture()
{
    if (_texture)
        return _texture;
    auto* director = kiln::Director::getInstanceIfExists();
    if (!director || _texturePath.empty())
        return nullptr;
    _texture = director->getTextureCache()->addImage(_texturePath);
    if (_texture)
        _texture->retain();
    return _texture;
}

void FlashAtlasInfo::loadTextureAsync(std::function<void(kiln::Texture2D*)> done)
{
    auto* director = kiln::Director::getInstanceIfExists();
    if (!director) {
        if (done)
            done(nullptr);
        return;
    }
    auto* cache = director->getTextureCache();
    if (_hasPending)
        cache->unbindImageAsync(_pending);
    _hasPending = true;
    _pending = cache->addImageAsync(_texturePath, [this, done = std::move(done)](kiln::Texture2D* texture) {
        _hasPending = false;
        if (texture && !_texture) {
            _texture = texture;
            _texture->retain();
        }
        if (done)
            done(_texture);
    });
}

void FlashAtlasInfo::buildFrames(kiln::Texture2D* texture)
{
    if (_framesBuilt)
        return;
    _framesBuilt = true;
    for (auto& [id, frame] : _frames)
        frame->build(texture);
}

} // namespace ostrel::skeleton
