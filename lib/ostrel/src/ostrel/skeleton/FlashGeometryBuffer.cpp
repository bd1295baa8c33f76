#include "ostrel/skeleton/FlashGeometryBuffer.h"

#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"

#include <algorithm>
#include <cfloat>

namespace ostrel::skeleton {

FlashGeometryBuffer* FlashGeometryBuffer::create(int maxImages)
{
    auto* buffer = new FlashGeometryBuffer();
    const size_t images = static_cast<size_t>(std::max(maxImages, 0));
    buffer->_vertices.reserve(images * 4);
    buffer->_indices.reserve(images * 6);
    buffer->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    buffer->autorelease();
    return buffer;
}

FlashGeometryBuffer::~FlashGeometryBuffer()
{
    if (_texture)
        _texture->release();
}

void FlashGeometryBuffer::setTexture(kiln::Texture2D* texture)
{
    if (texture)
        texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
}

void FlashGeometryBuffer::beginFrame()
{
    _vertices.clear();
    _indices.clear();
    _minX = _minY = FLT_MAX;
    _maxX = _maxY = -FLT_MAX;
}

void FlashGeometryBuffer::addImage(const FlashAtlasFrame& frame, const float (&m)[6])
{
    const auto& source = frame.getVertices();
    if (source.empty() || _vertices.size() + source.size() > 65535)
        return;
    const auto base = static_cast<unsigned short>(_vertices.size());
    kiln::Color4B color = _color;
    if (_blend.src == 1 && _blend.dst == 771) {
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    for (const auto& v : source) {
        kiln::V3F_C4B_T2F out = v;
        const float x = v.vertices.x;
        const float y = v.vertices.y;
        out.vertices.x = m[0] * x + m[2] * y + m[4];
        out.vertices.y = m[1] * x + m[3] * y + m[5];
        out.colors = color;
        _minX = std::min(_minX, out.vertices.x);
        _minY = std::min(_minY, out.vertices.y);
        _maxX = std::max(_maxX, out.vertices.x);
        _maxY = std::max(_maxY, out.vertices.y);
        _vertices.push_back(out);
    }
    for (unsigned short index : frame.getIndices())
        _indices.push_back(static_cast<unsigned short>(base + index));
}

void FlashGeometryBuffer::endFrame()
{
    const kiln::Rect box = getBoundingBoxOfContent();
    setContentSize(box.size);
}

kiln::Rect FlashGeometryBuffer::getBoundingBoxOfContent() const
{
    if (_vertices.empty())
        return kiln::Rect(0.f, 0.f, 0.f, 0.f);
    return kiln::Rect(_minX, _minY, _maxX - _minX, _maxY - _minY);
}

void FlashGeometryBuffer::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, uint32_t flags)
{
    if (!_texture || _vertices.empty() || _indices.empty()) {
        _visible = true;
        return;
    }
    if (flags & FLAGS_TRANSFORM_DIRTY) {
        const kiln::Rect box = getBoundingBoxOfContent();
        kiln::Mat4 moved = transform;
        moved.translate(box.origin.x, box.origin.y, 0.f);
        _visible = renderer->checkVisibility(moved, box.size);
    }
    if (!_visible)
        return;
    kiln::TrianglesCommand::Triangles triangles;
    triangles.verts = _vertices.data();
    triangles.indices = _indices.data();
    triangles.vertCount = static_cast<int>(_vertices.size());
    triangles.indexCount = static_cast<int>(_indices.size());
    _command.init(_globalZOrder, _texture, getGLProgramState(), _blend, triangles, transform, flags);
    renderer->addCommand(&_command);
    ++_commandsIssued;
}

} // namespace ostrel::skeleton
