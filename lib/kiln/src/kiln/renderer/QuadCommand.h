#pragma once

#include "kiln/renderer/TrianglesCommand.h"

#include <vector>

namespace kiln {

// Textured quads (V3F_C4B_T2F_Quad, four vertices each) drawn as triangles with one
// process-wide index buffer shared by all quad commands. The buffer only grows; a
// command that replaces it keeps the old one alive until the command is destroyed.
// Main thread only.
class QuadCommand : public TrianglesCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
        V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags);

    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, BlendFunc blendType,
        V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags);

    // Capacity, in indices, of the shared index buffer (-1 before the first quad command).
    static int getSharedIndexCapacity();

private:
    void reIndex(int indices);

    int _indexSize = -1;
    std::vector<unsigned short*> _ownedIndices;
};

} // namespace kiln
