#pragma once

#include "kiln/math/Mat4.h"

#include <cstdint>

namespace kiln {

// Base of the commands that nodes hand to the renderer while they are visited. A
// command is a plain member of its node (never reference counted) and lives as long
// as the node; the renderer keeps pointers to it only until the end of the frame.
// Main thread only.
class RenderCommand {
public:
    enum class Type : int32_t {
        UNDEFINED_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    // The visit flag that marks commands issued for 3D drawing.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 1u << 3;

    virtual ~RenderCommand();

    // Sets the global order; with FLAGS_RENDER_AS_3D in the flags the command is 3D and,
    // while a camera is visiting, takes that camera's depth of the matrix.
    void init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags);

    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool value) { _skipBatching = value; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }

protected:
    RenderCommand();

    Type _type = Type::UNDEFINED_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
};

} // namespace kiln
