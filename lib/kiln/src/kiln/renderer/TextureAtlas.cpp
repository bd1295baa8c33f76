#include "kiln/renderer/TextureAtlas.h"

#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureContext.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kiln {

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    return createAutoreleased(
        new TextureAtlas(), [&](TextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas()
{
    std::free(_quads);
    std::free(_indices);
    if (_buffersVBO[0] || _buffersVBO[1])
        gl().deleteBuffers(2, _buffersVBO);
    if (_texture)
        _texture->release();
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    if (texture)
        texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    if (capacity < 0)
        return false;
    _capacity = static_cast<int>(capacity);
    _totalQuads = 0;
    setTexture(texture);

    _quads = static_cast<V3F_C4B_T2F_Quad*>(
        std::calloc(static_cast<size_t>(capacity), sizeof(V3F_C4B_T2F_Quad)));
    _indices = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(capacity) * 6, sizeof(uint16_t)));
    if ((!_quads || !_indices) && capacity > 0) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        setTexture(nullptr);
        return false;
    }
    setupIndices();
    gl().genBuffers(2, _buffersVBO);
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::setupIndices()
{
    for (int i = 0; i < _capacity; ++i) {
        const auto base = static_cast<uint16_t>(i * 4);
        uint16_t* idx = _indices + i * 6;
        idx[0] = base;
        idx[1] = static_cast<uint16_t>(base + 1);
        idx[2] = static_cast<uint16_t>(base + 2);
        idx[3] = static_cast<uint16_t>(base + 3);
        idx[4] = static_cast<uint16_t>(base + 2);
        idx[5] = static_cast<uint16_t>(base + 1);
    }
}

void TextureAtlas::mapBuffers()
{
    GL::bindVAO(0);
    gl().bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad)) * _capacity, _quads,
        GL_DYNAMIC_DRAW);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl().bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t)) * 6 * _capacity,
        _indices, GL_STATIC_DRAW);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    _totalQuads = std::max(_totalQuads, static_cast<int>(index) + 1);
    _quads[index] = *quad;
    _dirty = true;
    ++_quadWrites;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    ++_totalQuads;
    const ssize_t remaining = _totalQuads - 1 - index;
    if (remaining > 0)
        std::memmove(
            &_quads[index + 1], &_quads[index], sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(remaining));
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index)
{
    const ssize_t remaining = _totalQuads - 1 - index;
    if (remaining > 0)
        std::memmove(
            &_quads[index], &_quads[index + 1], sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(remaining));
    --_totalQuads;
    _dirty = true;
}

bool TextureAtlas::resizeCapacity(ssize_t newCapacity)
{
    if (newCapacity < 0)
        return false;
    if (newCapacity == _capacity)
        return true;
    const int oldCapacity = _capacity;
    _totalQuads = std::min(_totalQuads, static_cast<int>(newCapacity));
    _capacity = static_cast<int>(newCapacity);

    auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(
        _quads, sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(std::max<ssize_t>(newCapacity, 1))));
    if (quads) {
        _quads = quads;
        for (int i = oldCapacity; i < _capacity; ++i)
            _quads[i] = V3F_C4B_T2F_Quad();
    }
    auto* indices = static_cast<uint16_t*>(std::realloc(
        _indices, sizeof(uint16_t) * 6 * static_cast<size_t>(std::max<ssize_t>(newCapacity, 1))));
    if (indices)
        _indices = indices;
    if (!quads || !indices) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        _totalQuads = 0;
        _capacity = 0;
        return false;
    }
    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start)
{
    if (numberOfQuads == 0)
        return;
    GL::bindTexture2D(_texture ? _texture->getName() : 0);
    gl().bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (_dirty) {
        ++_uploads;
        gl().bufferSubData(
            GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad)) * _totalQuads, _quads);
        _dirty = false;
    }
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    gl().vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    gl().vertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
    gl().vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl().drawElements(GL_TRIANGLES, static_cast<GLsizei>(numberOfQuads * 6), GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * 6 * sizeof(uint16_t)));
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    texture_context::addDrawStats(1, static_cast<size_t>(numberOfQuads) * 6);
}

std::string TextureAtlas::getDescription() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<TextureAtlas | totalQuads = %d>", _totalQuads);
    return buffer;
}

} // namespace kiln
