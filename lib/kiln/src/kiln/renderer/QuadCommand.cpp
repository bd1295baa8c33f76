#include "kiln/renderer/QuadCommand.h"

#include "kiln/base/Log.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>

namespace kiln {

namespace {

unsigned short* sharedIndices = nullptr;
int sharedIndexCapacity = -1;

constexpr int kMinimumIndices = 2048;
constexpr int kMaximumIndices = 65536;

} // namespace

QuadCommand::QuadCommand() = default;

QuadCommand::~QuadCommand()
{
    for (unsigned short* indices : _ownedIndices)
        delete[] indices;
}

int QuadCommand::getSharedIndexCapacity()
{
    return sharedIndexCapacity;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
    BlendFunc blendType, V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags)
{
    // The shared index buffer never grows past kMaximumIndices: more quads than it
    // indexes are refused as a whole rather than drawn with indices read past its end.
    if (quadCount < 0 || quadCount > kMaximumIndices / 6) {
        log("kiln: a quad command of %d quads exceeds the shared index buffer (%d quads); not drawn",
            quadCount, kMaximumIndices / 6);
        TrianglesCommand::init(globalOrder, textureID, glProgramState, blendType,
            Triangles { nullptr, nullptr, 0, 0 }, mv, flags);
        return;
    }
    if (quadCount * 6 > _indexSize)
        reIndex(quadCount * 6);
    Triangles triangles;
    triangles.verts = &quads->tl;
    triangles.vertCount = quadCount * 4;
    triangles.indices = sharedIndices;
    triangles.indexCount = quadCount * 6;
    TrianglesCommand::init(globalOrder, textureID, glProgramState, blendType, triangles, mv, flags);
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
    BlendFunc blendType, V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags)
{
    init(globalOrder, texture ? texture->getName() : 0, glProgramState, blendType, quads, quadCount, mv,
        flags);
    _alphaTextureID = texture ? texture->getAlphaTextureName() : 0;
}

void QuadCommand::reIndex(int indices)
{
    if (sharedIndexCapacity == -1)
        indices = std::max(indices, kMinimumIndices);
    if (indices > sharedIndexCapacity) {
        if (sharedIndices)
            _ownedIndices.push_back(sharedIndices);
        sharedIndexCapacity = std::min(static_cast<int>(indices * 1.25), kMaximumIndices);
        sharedIndices = new unsigned short[static_cast<size_t>(sharedIndexCapacity)];
        indices = sharedIndexCapacity;
    }
    // Two triangles per quad, vertices in the order top-left, bottom-left, top-right, bottom-right.
    for (int q = 0; q < sharedIndexCapacity / 6; ++q) {
        const auto base = static_cast<unsigned short>(q * 4);
        unsigned short* out = sharedIndices + q * 6;
        out[0] = base;
        out[1] = static_cast<unsigned short>(base + 1);
        out[2] = static_cast<unsigned short>(base + 2);
        out[3] = static_cast<unsigned short>(base + 3);
        out[4] = static_cast<unsigned short>(base + 2);
        out[5] = static_cast<unsigned short>(base + 1);
    }
    _indexSize = indices;
}

} // namespace kiln
