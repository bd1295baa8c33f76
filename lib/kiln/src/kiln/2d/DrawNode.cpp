#include "kiln/2d/DrawNode.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kiln {

namespace {

constexpr GLsizei VERTEX_STRIDE = static_cast<GLsizei>(sizeof(V2F_C4B_T2F));

V2F_C4B_T2F vertex(const Vec2& position, const Color4B& color, const Vec2& texCoord)
{
    return { position, color, texCoord };
}

// Grows an array so that `count + extra` vertices fit: by the larger of its capacity and the
// extra amount, keeping the contents.
void grow(std::vector<V2F_C4B_T2F>& buffer, int& capacity, int count, int extra)
{
    if (count + extra <= capacity)
        return;
    capacity += std::max(capacity, extra);
    buffer.resize(static_cast<size_t>(capacity));
}

// The outward normal of the edge a -> b for a counter-clockwise outline.
Vec2 edgeNormal(const Vec2& a, const Vec2& b)
{
    const Vec2 d = b - a;
    const Vec2 n(d.y, -d.x);
    const float len = n.length();
    return len > 0.0f ? n / len : Vec2();
}

// Binds the buffer, uploads the whole array when it changed, and sets the attribute layout.
void bindArray(GLuint vbo, const V2F_C4B_T2F* buffer, int capacity, bool& dirty)
{
    gl().bindBuffer(GL_ARRAY_BUFFER, vbo);
    if (dirty) {
        gl().bufferData(
            GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * capacity), buffer, GL_STREAM_DRAW);
        dirty = false;
    }
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, VERTEX_STRIDE,
        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
}

} // namespace

DrawNode::DrawNode(float lineWidth)
    : _lineWidth(lineWidth)
    , _defaultLineWidth(lineWidth)
{
}

DrawNode* DrawNode::create(float defaultLineWidth)
{
    auto* node = new DrawNode(defaultLineWidth);
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::~DrawNode()
{
    const GLuint buffers[3] = { _vbo, _vboGLPoint, _vboGLLine };
    if (_vbo || _vboGLPoint || _vboGLLine) {
        gl().deleteBuffers(3, buffers);
    }
}

bool DrawNode::init()
{
    if (!Node::init())
        return false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    _bufferCapacity = 512;
    _buffer.assign(static_cast<size_t>(_bufferCapacity), V2F_C4B_T2F {});
    _bufferCapacityGLPoint = 64;
    _bufferGLPoint.assign(static_cast<size_t>(_bufferCapacityGLPoint), V2F_C4B_T2F {});
    _bufferCapacityGLLine = 256;
    _bufferGLLine.assign(static_cast<size_t>(_bufferCapacityGLLine), V2F_C4B_T2F {});

    const struct {
        GLuint* vbo;
        const V2F_C4B_T2F* data;
        int capacity;
    } arrays[] = {
        { &_vbo, _buffer.data(), _bufferCapacity },
        { &_vboGLPoint, _bufferGLPoint.data(), _bufferCapacityGLPoint },
        { &_vboGLLine, _bufferGLLine.data(), _bufferCapacityGLLine },
    };
    for (const auto& array : arrays) {
        gl().genBuffers(1, array.vbo);
        gl().bindBuffer(GL_ARRAY_BUFFER, *array.vbo);
        gl().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * array.capacity),
            array.data, GL_STREAM_DRAW);
    }
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);

    _dirty = true;
    _dirtyGLPoint = true;
    _dirtyGLLine = true;
    return true;
}

void DrawNode::ensureCapacity(int count)
{
    grow(_buffer, _bufferCapacity, _bufferCount, count);
}

void DrawNode::ensureCapacityGLPoint(int count)
{
    grow(_bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, count);
}

void DrawNode::ensureCapacityGLLine(int count)
{
    grow(_bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, count);
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_bufferCount > 0) {
        _customCommand.init(_globalZOrder, transform, flags);
        _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
        renderer->addCommand(&_customCommand);
    }
    if (_bufferCountGLPoint > 0) {
        _customCommandGLPoint.init(_globalZOrder, transform, flags);
        _customCommandGLPoint.func = [this, transform, flags] { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&_customCommandGLPoint);
    }
    if (_bufferCountGLLine > 0) {
        _customCommandGLLine.init(_globalZOrder, transform, flags);
        _customCommandGLLine.func = [this, transform, flags] { onDrawGLLine(transform, flags); };
        renderer->addCommand(&_customCommandGLLine);
    }
}

void DrawNode::onDraw(const Mat4& transform, uint32_t)
{
    if (GLProgramState* state = getGLProgramState())
        state->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vbo, _buffer.data(), _bufferCapacity, _dirty);
    gl().drawArrays(GL_TRIANGLES, 0, _bufferCount);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    if (Director* director = Director::getInstanceIfExists()) {
        director->getRenderer()->addDrawnBatches(1);
        director->getRenderer()->addDrawnVertices(static_cast<size_t>(_bufferCount));
    }
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t)
{
    GLProgram* program
        = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vboGLLine, _bufferGLLine.data(), _bufferCapacityGLLine, _dirtyGLLine);
    glLineWidth(_lineWidth);
    gl().drawArrays(GL_LINES, 0, _bufferCountGLLine);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    if (Director* director = Director::getInstanceIfExists()) {
        director->getRenderer()->addDrawnBatches(1);
        director->getRenderer()->addDrawnVertices(static_cast<size_t>(_bufferCountGLLine));
    }
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t)
{
    GLProgram* program
        = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE);
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vboGLPoint, _bufferGLPoint.data(), _bufferCapacityGLPoint, _dirtyGLPoint);
    // Desktop GL honours the vertex shader's point size only with this switch on.
    gl().enable(GL_PROGRAM_POINT_SIZE);
    gl().drawArrays(GL_POINTS, 0, _bufferCountGLPoint);
    gl().disable(GL_PROGRAM_POINT_SIZE);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    if (Director* director = Director::getInstanceIfExists()) {
        director->getRenderer()->addDrawnBatches(1);
        director->getRenderer()->addDrawnVertices(static_cast<size_t>(_bufferCountGLPoint));
    }
}

void DrawNode::drawPolygon(
    const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth, const Color4F& borderColor)
{
    if (!vertices || count <= 0)
        return;
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const int fillVertices = count >= 3 ? 3 * (count - 2) : 0;
    const int borderVertices = outline ? 6 * count : 0;
    ensureCapacity(fillVertices + borderVertices);

    const Color4B fill(fillColor);
    V2F_C4B_T2F* cursor = _buffer.data() + _bufferCount;
    for (int i = 0; i + 2 < count; ++i) {
        *cursor++ = vertex(vertices[0], fill, Vec2());
        *cursor++ = vertex(vertices[i + 1], fill, Vec2());
        *cursor++ = vertex(vertices[i + 2], fill, Vec2());
    }

    if (outline) {
        const Color4B border(borderColor);
        // Each corner moves along the mitre of its two edge normals, so both bands of an
        // edge keep the full width.
        std::vector<Vec2> offsets(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const Vec2& prev = vertices[(i - 1 + count) % count];
            const Vec2& cur = vertices[i];
            const Vec2& next = vertices[(i + 1) % count];
            const Vec2 n1 = edgeNormal(prev, cur);
            const Vec2 n2 = edgeNormal(cur, next);
            Vec2 mitre = n1 + n2;
            const float len = mitre.length();
            if (len < 1e-6f) {
                offsets[static_cast<size_t>(i)] = n2;
                continue;
            }
            mitre = mitre / len;
            const float cosine = mitre.dot(n2);
            offsets[static_cast<size_t>(i)] = std::abs(cosine) > 1e-6f ? mitre / cosine : n2;
        }
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2 n = edgeNormal(vertices[i], vertices[j]);
            const Vec2 outer0 = vertices[i] + offsets[static_cast<size_t>(i)] * borderWidth;
            const Vec2 inner0 = vertices[i] - offsets[static_cast<size_t>(i)] * borderWidth;
            const Vec2 outer1 = vertices[j] + offsets[static_cast<size_t>(j)] * borderWidth;
            const Vec2 inner1 = vertices[j] - offsets[static_cast<size_t>(j)] * borderWidth;
            *cursor++ = vertex(inner0, border, -n);
            *cursor++ = vertex(inner1, border, -n);
            *cursor++ = vertex(outer1, border, n);
            *cursor++ = vertex(inner0, border, -n);
            *cursor++ = vertex(outer0, border, n);
            *cursor++ = vertex(outer1, border, n);
        }
    }
    _bufferCount += fillVertices + borderVertices;
    _dirty = true;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color)
{
    ensureCapacityGLLine(2);
    const Color4B c(color);
    _bufferGLLine[static_cast<size_t>(_bufferCountGLLine++)] = vertex(from, c, Vec2());
    _bufferGLLine[static_cast<size_t>(_bufferCountGLLine++)] = vertex(to, c, Vec2());
    _dirtyGLLine = true;
}

void DrawNode::drawPoly(const Vec2* points, unsigned int count, bool closed, const Color4F& color)
{
    if (!points || count < 2)
        return;
    const int segments = static_cast<int>(closed ? count : count - 1);
    ensureCapacityGLLine(2 * segments);
    const Color4B c(color);
    V2F_C4B_T2F* cursor = _bufferGLLine.data() + _bufferCountGLLine;
    for (unsigned int i = 0; i + 1 < count; ++i) {
        *cursor++ = vertex(points[i], c, Vec2());
        *cursor++ = vertex(points[i + 1], c, Vec2());
    }
    if (closed) {
        *cursor++ = vertex(points[count - 1], c, Vec2());
        *cursor++ = vertex(points[0], c, Vec2());
    }
    _bufferCountGLLine += 2 * segments;
    _dirtyGLLine = true;
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color)
{
    ensureCapacityGLPoint(1);
    _bufferGLPoint[static_cast<size_t>(_bufferCountGLPoint++)]
        = vertex(position, Color4B(color), Vec2(pointSize, 0.0f));
    _dirtyGLPoint = true;
}

void DrawNode::clear()
{
    _bufferCount = 0;
    _bufferCountGLPoint = 0;
    _bufferCountGLLine = 0;
    _dirty = true;
    _dirtyGLPoint = true;
    _dirtyGLLine = true;
    _lineWidth = _defaultLineWidth;
}

} // namespace kiln
