#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/TextureCache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class SpriteFrame;
class Texture2D;
} // namespace kiln

namespace ostrel::skeleton {

// One image of a Flash atlas: either a sprite frame named in the engine's sprite-frame
// cache (property-list atlases) or explicit geometry in points (XML atlases), plus the
// triangles a skeleton draws it with, computed once by build on the main thread.
class FlashAtlasFrame {
public:
    static std::unique_ptr<FlashAtlasFrame> named(const std::string& spriteFrameName);
    static std::unique_ptr<FlashAtlasFrame> geometry(
        const kiln::Rect& rect, const kiln::Vec2& offset, const kiln::Size& sourceSize);
    FlashAtlasFrame() = default;
    ~FlashAtlasFrame();
    FlashAtlasFrame(const FlashAtlasFrame&) = delete;
    FlashAtlasFrame& operator=(const FlashAtlasFrame&) = delete;

    // Frames are equal when their sources are.
    bool sameSource(const FlashAtlasFrame& other) const;

    bool isNamed() const { return _named; }
    const std::string& getSpriteFrameName() const { return _spriteFrameName; }
    const kiln::Rect& getRect() const { return _rect; }
    const kiln::Vec2& getOffset() const { return _offset; }
    const kiln::Size& getSourceSize() const { return _sourceSize; }

    // Main thread. Resolves the sprite frame and fills the vertices (in points, local to
    // the image, texture coordinates set) and indices. Runs once; false when no sprite
    // frame can be made (the frame then draws nothing).
    bool build(kiln::Texture2D* texture);
    bool isBuilt() const { return _built; }
    kiln::SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    const std::vector<kiln::V3F_C4B_T2F>& getVertices() const { return _vertices; }
    const std::vector<unsigned short>& getIndices() const { return _indices; }
    float getHeight() const { return _height; }

private:
    bool _named = false;
    std::string _spriteFrameName;
    kiln::Rect _rect;
    kiln::Vec2 _offset;
    kiln::Size _sourceSize;

    bool _built = false;
    kiln::SpriteFrame* _spriteFrame = nullptr;
    std::vector<kiln::V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    float _height = 0.f;
};

// A named set of atlas frames keyed by the hash of the frame name, with the texture
// path and scale factors. Built on a loader thread (nothing autoreleased there); its
// texture is loaded and its frames built on the main thread only.
class FlashAtlasInfo : public kiln::Ref {
public:
    FlashAtlasInfo() = default;
    ~FlashAtlasInfo() override;

    bool init(const std::string& name, const std::string& texturePath, float scale,
        const std::map<std::string, float>& frameScales);

    virtual const std::string& getName() const { return _name; }
    virtual uint32_t getId() const { return _id; }
    const std::string& getTexturePath() const { return _texturePath; }
    float getScale() const { return _scale; }
    // scale × the frame's own factor from "scales" (1 when it has none).
    float getScaleFor(const std::string& name) const;

    // An id already present keeps its first frame.
    void addFrame(std::unique_ptr<FlashAtlasFrame> frame, const std::string& name);
    // Makes every later frame equal to an earlier one an alias of it and deletes it.
    void deduplicate();
    const std::map<uint32_t, uint32_t>& getAliases() const { return _aliases; }
    // The frame under `id`, after following an alias; a missing id logs and gives a shared
    // empty frame.
    FlashAtlasFrame* getFrame(uint32_t id);
    bool hasFrame(uint32_t id) const;
    size_t getFrameCount() const { return _frames.size(); }

    // Main thread. Loads the texture on first use; null when it cannot be loaded.
    kiln::Texture2D* getTexture();
    // Main thread. Loads the texture in the background; `done` runs once it is there
    // (with null when it failed). A second call replaces the pending request.
    void loadTextureAsync(std::function<void(kiln::Texture2D*)> done);
    // Main thread. Builds every frame's sprite frame and triangles once.
    void buildFrames(kiln::Texture2D* texture);

private:
    std::map<uint32_t, std::unique_ptr<FlashAtlasFrame>> _frames;
    std::string _texturePath;
    float _scale = 1.f;
    std::map<std::string, float> _frameScales;
    std::map<uint32_t, uint32_t> _aliases;
    std::string _name;
    uint32_t _id = 0;
    kiln::TextureCache::AsyncHandle _pending;
    bool _hasPending = false;
    kiln::Texture2D* _texture = nullptr;
    bool _framesBuilt = false;
};

} // namespace ostrel::skeleton
