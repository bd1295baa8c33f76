#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Vertex.h"

#include <cstdint>
#include <string>

namespace kiln {

class Texture2D;

// A growable array of textured quads on one texture, mirrored in a GL vertex buffer and
// drawn with one indexed draw call. The vertex buffer is refreshed only when the quads
// changed (dirty). Indices and capacity are not checked: the owning node keeps them in
// range. Main thread only (GL calls).
class TextureAtlas : public Ref {
public:
    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);

    TextureAtlas();
    ~TextureAtlas() override;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeAllQuads() { _totalQuads = 0; }
    void increaseTotalQuadsWith(ssize_t amount) { _totalQuads += static_cast<int>(amount); }
    // Marks the quads dirty: the caller is presumed to change them.
    V3F_C4B_T2F_Quad* getQuads()
    {
        _dirty = true;
        return _quads;
    }

    bool resizeCapacity(ssize_t newCapacity);
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);
    void drawQuads() { drawNumberOfQuads(_totalQuads, 0); }

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }
    const uint16_t* getIndices() const { return _indices; }
    // Statistics: quads written through updateQuad, and vertex-buffer uploads.
    uint64_t getQuadWriteCount() const { return _quadWrites; }
    uint64_t getUploadCount() const { return _uploads; }

    std::string getDescription() const;

private:
    void setupIndices();
    void mapBuffers();

    uint16_t* _indices = nullptr;
    [[maybe_unused]] uint32_t _VAOname = 0; // vertex arrays are not used on this platform
    uint32_t _buffersVBO[2] = { 0, 0 };
    bool _dirty = false;
    int _totalQuads = 0;
    int _capacity = 0;
    Texture2D* _texture = nullptr;
    V3F_C4B_T2F_Quad* _quads = nullptr;
    uint64_t _quadWrites = 0;
    uint64_t _uploads = 0;
};

} // namespace kiln
