#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"
#include "kiln/renderer/CustomCommand.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace kiln {

// The draw node's vertex: node-space position, colour bytes and a texture coordinate that
// carries the edge normal of a polygon border or, for points, the point size.
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Vec2 texCoords;
};
static_assert(sizeof(V2F_C4B_T2F) == 20, "vertex layout is shared with the GPU");

// Coloured geometry in node space: filled polygons with optional borders, line segments
// and points, each kind in its own growable client-side array. An array is uploaded to its
// vertex buffer only when it changed since its last upload, and each non-empty array is
// drawn with one custom command per frame, triangles first, then points, then lines.
// Geometry stays until `clear`. Main thread only (draws with the GL context's thread).
class DrawNode : public Node {
public:
    static constexpr float DEFAULT_LINE_WIDTH = 2.0f;

    static DrawNode* create(float defaultLineWidth = DEFAULT_LINE_WIDTH);

    ~DrawNode() override;

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    // Fan triangles (0, i + 1, i + 2) in the fill colour; with a visible border also a band of
    // two triangles per edge, `borderWidth` to each side of the outline.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
        const Color4F& borderColor);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // count - 1 segments joining the points, plus the closing segment when `closed`.
    void drawPoly(const Vec2* points, unsigned int count, bool closed, const Color4F& color);
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    // Empties the three arrays and restores the default line width.
    void clear();

    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return _lineWidth; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // Introspection for tests and tools.
    int getTriangleVertexCount() const { return _bufferCount; }
    int getPointVertexCount() const { return _bufferCountGLPoint; }
    int getLineVertexCount() const { return _bufferCountGLLine; }
    int getTriangleCapacity() const { return _bufferCapacity; }
    int getPointCapacity() const { return _bufferCapacityGLPoint; }
    int getLineCapacity() const { return _bufferCapacityGLLine; }
    const V2F_C4B_T2F* getTriangleVertices() const { return _buffer.data(); }
    const V2F_C4B_T2F* getPointVertices() const { return _bufferGLPoint.data(); }
    const V2F_C4B_T2F* getLineVertices() const { return _bufferGLLine.data(); }
    const CustomCommand& getTriangleCommand() const { return _customCommand; }
    const CustomCommand& getPointCommand() const { return _customCommandGLPoint; }
    const CustomCommand& getLineCommand() const { return _customCommandGLLine; }

protected:
    explicit DrawNode(float lineWidth = DEFAULT_LINE_WIDTH);

    void ensureCapacity(int count);
    void ensureCapacityGLPoint(int count);
    void ensureCapacityGLLine(int count);

    GLuint _vao = 0;
    GLuint _vbo = 0;
    GLuint _vaoGLPoint = 0;
    GLuint _vboGLPoint = 0;
    GLuint _vaoGLLine = 0;
    GLuint _vboGLLine = 0;

    int _bufferCapacity = 0;
    int _bufferCount = 0;
    std::vector<V2F_C4B_T2F> _buffer;

    int _bufferCapacityGLPoint = 0;
    int _bufferCountGLPoint = 0;
    std::vector<V2F_C4B_T2F> _bufferGLPoint;
    Color4F _pointColor;
    int _pointSize = 0;

    int _bufferCapacityGLLine = 0;
    int _bufferCountGLLine = 0;
    std::vector<V2F_C4B_T2F> _bufferGLLine;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _customCommand;
    CustomCommand _customCommandGLPoint;
    CustomCommand _customCommandGLLine;

    bool _dirty = false;
    bool _dirtyGLPoint = false;
    bool _dirtyGLLine = false;

    float _lineWidth = DEFAULT_LINE_WIDTH;
    float _defaultLineWidth = DEFAULT_LINE_WIDTH;
};

} // namespace kiln
