#pragma once

#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vertex.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stack>
#include <vector>

namespace kiln {

class GroupCommandManager;
class RenderCommand;
class TrianglesCommand;

// The commands of one render queue, split by where they draw: negative global order,
// opaque 3D, transparent 3D, global order 0, positive global order. Also keeps the
// depth-test, cull-face and depth-write state found when the queue starts drawing.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5,
    };

    void push_back(RenderCommand* command);
    size_t size() const;
    // Orders the negative and positive global-order groups by global order and the
    // transparent 3D group far to near; the other groups keep their insertion order.
    void sort();
    // Empties the groups and keeps their capacity.
    void clear();

    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    size_t getSubQueueSize(QUEUE_GROUP group) const { return _commands[group].size(); }

    void saveRenderState();
    void restoreRenderState();

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    GLboolean _isDepthWrite = GL_FALSE;
};

// The back end of every frame. While the scene is visited, nodes hand their render
// commands to `addCommand`; `render` sorts them into the fixed drawing order and
// executes them. Triangles commands with equal materials are copied into fixed
// client-side staging arrays and drawn with one glDrawElements per run; every other
// command first flushes the pending triangles. Nothing is allocated per frame once the
// batch table and queues have grown to the scene's size.
// One renderer, owned by the director; main thread only.
class Renderer {
public:
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    static constexpr int BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;

    Renderer();
    ~Renderer();

    // Generates the vertex and index buffer names; nothing is drawn before this.
    void initGLView();

    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueID);
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();

    // Draws everything added since the previous call, then empties the queues.
    void render();
    // Empties every queue without drawing.
    void clean();
    // Frame-start clear of the colour and depth buffers.
    void clear();

    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setDepthTest(bool enable);
    bool getDepthTest() const { return _isDepthTestFor2D; }

    // False when a node with this model-view matrix and content size lies outside the
    // visible area (only the running scene's default camera culls).
    bool checkVisibility(const Mat4& transform, const Size& size);

    void addDrawnBatches(size_t number) { _drawnBatches += number; }
    void addDrawnVertices(size_t number) { _drawnVertices += number; }
    void clearDrawStats()
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }
    // Statistics: calls of checkVisibility since the renderer was made.
    uint64_t getVisibilityCheckCount() const { return _visibilityChecks; }

    bool isRendering() const { return _isRendering; }
    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

    // Introspection for tests and statistics.
    int getBatchTableCapacity() const { return _triBatchesToDrawCapacity; }
    int getFilledVertexCount() const { return _filledVertex; }
    int getFilledIndexCount() const { return _filledIndex; }
    size_t getRenderQueueCount() const { return _renderGroups.size(); }
    const RenderQueue& getRenderQueue(int id) const { return _renderGroups[static_cast<size_t>(id)]; }

private:
    struct TriBatchToDraw {
        TrianglesCommand* cmd;
        int indicesToDraw;
        int offset;
    };

    void visitRenderQueue(RenderQueue& queue);
    void processRenderCommand(RenderCommand* command);
    void setup2DState();
    void flush();
    void drawBatchedTriangles();
    void fillVerticesAndIndices(const TrianglesCommand* command);

    Color4F _clearColor { 0, 0, 0, 1 };
    std::stack<int, std::vector<int>> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    std::vector<TrianglesCommand*> _queuedTriangleCommands;
    std::unique_ptr<V3F_C4B_T2F[]> _verts;
    std::unique_ptr<GLushort[]> _indices;
    GLuint _buffersVBO[2] = { 0, 0 };
    int _triBatchesToDrawCapacity = 500;
    TriBatchToDraw* _triBatchesToDraw = nullptr;
    int _filledVertex = 0;
    int _filledIndex = 0;
    bool _glViewAssigned = false;
    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;
    uint64_t _visibilityChecks = 0;
    bool _isRendering = false;
    bool _isDepthTestFor2D = false;
    GroupCommandManager* _groupCommandManager = nullptr;
};

} // namespace kiln
