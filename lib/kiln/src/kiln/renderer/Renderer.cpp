#include "kiln/renderer/Renderer.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/BatchCommand.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/GroupCommandManager.h"
#include "kiln/renderer/RenderCommand.h"
#include "kiln/renderer/TrianglesCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kiln {

namespace {

bool compareGlobalOrder(const RenderCommand* a, const RenderCommand* b)
{
    return a->getGlobalOrder() < b->getGlobalOrder();
}

bool compareDepthFarFirst(const RenderCommand* a, const RenderCommand* b)
{
    return a->getDepth() > b->getDepth();
}

} // namespace

// ---- RenderQueue ----

void RenderQueue::push_back(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    if (z < 0) {
        _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0) {
        _commands[GLOBALZ_POS].push_back(command);
    } else if (command->is3D()) {
        _commands[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
    } else {
        _commands[GLOBALZ_ZERO].push_back(command);
    }
}

size_t RenderQueue::size() const
{
    size_t total = 0;
    for (const auto& group : _commands)
        total += group.size();
    return total;
}

void RenderQueue::sort()
{
    std::sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(), compareDepthFarFirst);
    std::sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), compareGlobalOrder);
    std::sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), compareGlobalOrder);
}

void RenderQueue::clear()
{
    for (auto& group : _commands)
        group.clear();
}

void RenderQueue::saveRenderState()
{
    _isDepthEnabled = gl().isEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = gl().isEnabled(GL_CULL_FACE) != GL_FALSE;
    gl().getBooleanv(GL_DEPTH_WRITEMASK, &_isDepthWrite);
}

void RenderQueue::restoreRenderState()
{
    if (_isCullEnabled)
        gl().enable(GL_CULL_FACE);
    else
        gl().disable(GL_CULL_FACE);
    if (_isDepthEnabled)
        gl().enable(GL_DEPTH_TEST);
    else
        gl().disable(GL_DEPTH_TEST);
    gl().depthMask(_isDepthWrite);
}

// ---- Renderer ----

Renderer::Renderer()
    : _verts(new V3F_C4B_T2F[VBO_SIZE])
    , _indices(new GLushort[INDEX_VBO_SIZE])
{
    _commandGroupStack.push(0);
    _renderGroups.emplace_back();
    _queuedTriangleCommands.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
    _triBatchesToDraw = static_cast<TriBatchToDraw*>(
        std::malloc(sizeof(TriBatchToDraw) * static_cast<size_t>(_triBatchesToDrawCapacity)));
    _groupCommandManager = new GroupCommandManager(this);
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    _groupCommandManager->detachRenderer();
    _groupCommandManager->release();
    if (_glViewAssigned)
        gl().deleteBuffers(2, _buffersVBO);
    std::free(_triBatchesToDraw);
}

void Renderer::initGLView()
{
    gl().genBuffers(2, _buffersVBO);
    _glViewAssigned = true;
}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.top());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    if (!command || renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _renderGroups.size())
        return;
    _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push(renderQueueID);
}

void Renderer::popGroup()
{
    // The main queue stays at the bottom of the stack.
    if (_commandGroupStack.size() > 1)
        _commandGroupStack.pop();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::clear()
{
    gl().depthMask(GL_TRUE);
    gl().clearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl().depthMask(GL_FALSE);
}

void Renderer::setDepthTest(bool enable)
{
    if (enable) {
        gl().clearDepth(1.0);
        gl().enable(GL_DEPTH_TEST);
        gl().depthFunc(GL_LEQUAL);
    } else {
        gl().disable(GL_DEPTH_TEST);
    }
    _isDepthTestFor2D = enable;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    ++_visibilityChecks;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Camera* camera = Camera::getVisitingCamera();
    // Only the running scene's default camera culls.
    if (!director->isCullingEnabled() || !scene || camera != scene->getDefaultCamera() || !camera)
        return true;

    Rect visibleRect(director->getVisibleOrigin(), director->getVisibleSize());
    const float hx = size.width / 2;
    const float hy = size.height / 2;
    Vec3 centre(hx, hy, 0);
    transform.transformPoint(&centre);
    const Vec2 projected = camera->projectGL(centre);

    const float* m = transform.m;
    const float wshw = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float wshh = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    visibleRect.origin.x -= wshw;
    visibleRect.origin.y -= wshh;
    visibleRect.size.width += wshw * 2;
    visibleRect.size.height += wshh * 2;
    return visibleRect.containsPoint(projected);
}

void Renderer::render()
{
    _isRendering = true;
    if (_glViewAssigned) {
        for (RenderQueue& queue : _renderGroups)
            queue.sort();
        visitRenderQueue(_renderGroups[0]);
    }
    clean();
    _isRendering = false;
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups)
        queue.clear();
    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
}

void Renderer::setup2DState()
{
    if (_isDepthTestFor2D) {
        gl().enable(GL_DEPTH_TEST);
        gl().depthMask(GL_TRUE);
    } else {
        gl().disable(GL_DEPTH_TEST);
        gl().depthMask(GL_FALSE);
    }
    gl().enable(GL_BLEND);
    gl().disable(GL_CULL_FACE);
}

void Renderer::visitRenderQueue(RenderQueue& queue)
{
    queue.saveRenderState();

    const auto processGroup = [this, &queue](RenderQueue::QUEUE_GROUP group) {
        for (RenderCommand* command : queue.getSubQueue(group))
            processRenderCommand(command);
        flush();
    };

    if (queue.getSubQueueSize(RenderQueue::GLOBALZ_NEG) > 0) {
        setup2DState();
        processGroup(RenderQueue::GLOBALZ_NEG);
    }
    if (queue.getSubQueueSize(RenderQueue::OPAQUE_3D) > 0) {
        gl().enable(GL_DEPTH_TEST);
        gl().depthMask(GL_TRUE);
        gl().disable(GL_BLEND);
        gl().enable(GL_CULL_FACE);
        processGroup(RenderQueue::OPAQUE_3D);
    }
    if (queue.getSubQueueSize(RenderQueue::TRANSPARENT_3D) > 0) {
        gl().enable(GL_DEPTH_TEST);
        gl().depthMask(GL_FALSE);
        gl().enable(GL_BLEND);
        gl().enable(GL_CULL_FACE);
        processGroup(RenderQueue::TRANSPARENT_3D);
    }
    if (queue.getSubQueueSize(RenderQueue::GLOBALZ_ZERO) > 0) {
        setup2DState();
        processGroup(RenderQueue::GLOBALZ_ZERO);
    }
    if (queue.getSubQueueSize(RenderQueue::GLOBALZ_POS) > 0) {
        setup2DState();
        processGroup(RenderQueue::GLOBALZ_POS);
    }

    queue.restoreRenderState();
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND: {
        auto* triangles = static_cast<TrianglesCommand*>(command);
        const int vertices = triangles->getVertexCount();
        const int indices = triangles->getIndexCount();
        // A single command larger than the staging area cannot be drawn by batching;
        // refusing it keeps the fixed arrays from being overrun.
        if (vertices > VBO_SIZE || indices > INDEX_VBO_SIZE || vertices < 0 || indices < 0) {
            log("kiln: a triangles command of %d vertices and %d indices exceeds the renderer's limits (%d, "
                "%d); "
                "not drawn",
                vertices, indices, VBO_SIZE, INDEX_VBO_SIZE);
            return;
        }
        if (vertices == 0 || indices == 0)
            return; // nothing to draw (a refused quad command, an empty label)
        if (_filledVertex + vertices > VBO_SIZE || _filledIndex + indices > INDEX_VBO_SIZE)
            drawBatchedTriangles();
        _queuedTriangleCommands.push_back(triangles);
        _filledIndex += indices;
        _filledVertex += vertices;
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        const int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // Queue 0 is the main queue being drawn; a group never draws it again.
        if (id > 0 && static_cast<size_t>(id) < _renderGroups.size())
            visitRenderQueue(_renderGroups[static_cast<size_t>(id)]);
        break;
    }
    default:
        break;
    }
}

void Renderer::flush()
{
    drawBatchedTriangles();
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* command)
{
    const int vertexCount = command->getVertexCount();
    std::memcpy(&_verts[static_cast<size_t>(_filledVertex)], command->getVertices(),
        sizeof(V3F_C4B_T2F) * static_cast<size_t>(vertexCount));
    const Mat4& modelView = command->getModelView();
    for (int i = 0; i < vertexCount; ++i)
        modelView.transformPoint(&_verts[static_cast<size_t>(_filledVertex + i)].vertices);

    const unsigned short* indices = command->getIndices();
    const int indexCount = command->getIndexCount();
    const auto offset = static_cast<unsigned short>(_filledVertex);
    for (int i = 0; i < indexCount; ++i)
        _indices[static_cast<size_t>(_filledIndex + i)] = static_cast<unsigned short>(indices[i] + offset);

    _filledVertex += vertexCount;
    _filledIndex += indexCount;
}

void Renderer::drawBatchedTriangles()
{
    if (_queuedTriangleCommands.empty())
        return;

    _filledVertex = 0;
    _filledIndex = 0;
    _triBatchesToDraw[0] = { nullptr, 0, 0 };
    int batch = 0;
    int64_t previousMaterial = -1;
    bool first = true;

    for (TrianglesCommand* command : _queuedTriangleCommands) {
        fillVerticesAndIndices(command);
        const bool batchable = !command->isSkipBatching();
        const auto material = static_cast<int64_t>(command->getMaterialID());
        if (batchable && (first || material == previousMaterial)) {
            _triBatchesToDraw[batch].indicesToDraw += command->getIndexCount();
            _triBatchesToDraw[batch].cmd = command;
        } else {
            if (!first) {
                ++batch;
                _triBatchesToDraw[batch].offset
                    = _triBatchesToDraw[batch - 1].offset + _triBatchesToDraw[batch - 1].indicesToDraw;
            }
            _triBatchesToDraw[batch].cmd = command;
            _triBatchesToDraw[batch].indicesToDraw = command->getIndexCount();
        }
        if (batch + 1 >= _triBatchesToDrawCapacity) {
            _triBatchesToDrawCapacity = static_cast<int>(_triBatchesToDrawCapacity * 1.4);
            _triBatchesToDraw = static_cast<TriBatchToDraw*>(std::realloc(
                _triBatchesToDraw, sizeof(TriBatchToDraw) * static_cast<size_t>(_triBatchesToDrawCapacity)));
        }
        previousMaterial = batchable ? material : -1;
        first = false;
    }

    gl().bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F)) * _filledVertex,
        _verts.get(), GL_DYNAMIC_DRAW);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
        reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
        sizeof(V3F_C4B_T2F), reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
        reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl().bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort)) * _filledIndex,
        _indices.get(), GL_STATIC_DRAW);

    for (int i = 0; i <= batch; ++i) {
        const TriBatchToDraw& entry = _triBatchesToDraw[i];
        entry.cmd->useMaterial();
        gl().drawElements(GL_TRIANGLES, entry.indicesToDraw, GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(entry.offset) * sizeof(GLushort)));
        _drawnBatches += 1;
        _drawnVertices += static_cast<size_t>(entry.indicesToDraw);
    }

    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
}

} // namespace kiln
