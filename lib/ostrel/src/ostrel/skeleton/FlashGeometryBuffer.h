#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/TrianglesCommand.h"

#include <vector>

namespace kiln {
class Texture2D;
}

namespace ostrel::skeleton {

class FlashAtlasFrame;

// The triangles of every image a Flash skeleton shows in a frame, drawn with one
// triangles command. Arrays keep their peak capacity between frames. Main thread only.
class FlashGeometryBuffer : public kiln::Node {
public:
    static FlashGeometryBuffer* create(int maxImages);

    void setTexture(kiln::Texture2D* texture);
    kiln::Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const kiln::BlendFunc& blend) { _blend = blend; }
    const kiln::BlendFunc& getBlendFunc() const { return _blend; }

    // Empties the arrays and the bounding box for a new frame.
    void beginFrame();
    // Colour (and opacity) for the images that follow; premultiplied blending scales the
    // colour by the opacity.
    using kiln::Node::setColor;
    void setColor(const kiln::Color4B& color) { _color = color; }
    // Appends the frame's triangles transformed by (a, b, c, d, tx, ty).
    void addImage(const FlashAtlasFrame& frame, const float (&m)[6]);
    // Sets the content size to the bounding box.
    void endFrame();

    size_t getVertexCount() const { return _vertices.size(); }
    size_t getIndexCount() const { return _indices.size(); }
    const std::vector<kiln::V3F_C4B_T2F>& getVertices() const { return _vertices; }
    kiln::Rect getBoundingBoxOfContent() const;
    bool isCulledVisible() const { return _visible; }
    int getCommandsIssued() const { return _commandsIssued; }

    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, uint32_t flags) override;

private:
    FlashGeometryBuffer() = default;
    ~FlashGeometryBuffer() override;

    std::vector<kiln::V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    kiln::TrianglesCommand _command;
    kiln::BlendFunc _blend { 1, 771 };
    kiln::Texture2D* _texture = nullptr;
    kiln::Color4B _color { 255, 255, 255, 255 };
    float _minX = 0.f, _minY = 0.f, _maxX = 0.f, _maxY = 0.f;
    bool _visible = true;
    int _commandsIssued = 0;
};

} // namespace ostrel::skeleton
