#include "kiln/renderer/TrianglesCommand.h"

#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"

#include <xxhash.h>

namespace kiln {

TrianglesCommand::TrianglesCommand()
{
    _type = Type::TRIANGLES_COMMAND;
}

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
    BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    _triangles = triangles;
    _triangles.indexCount = _triangles.indexCount / 3 * 3;
    _mv = mv;
    if (_textureID != textureID || _blendType.src != blendType.src || _blendType.dst != blendType.dst
        || _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialID();
    }
}

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
    BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    init(globalOrder, texture ? texture->getName() : 0, glProgramState, blendType, triangles, mv, flags);
    _alphaTextureID = texture ? texture->getAlphaTextureName() : 0;
}

// The program state enters the hash through its 32-bit serial number: equal exactly
// for the same state object, and the same width on every build.
void TrianglesCommand::generateMaterialID()
{
    const uint32_t words[4] = {
        static_cast<uint32_t>(_textureID),
        _blendType.src,
        _blendType.dst,
        _glProgramState ? _glProgramState->getSerial() : 0u,
    };
    unsigned char bytes[16];
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<unsigned char>(words[i] >> (8 * b));
    }
    _materialID = XXH32(bytes, sizeof(bytes), 0);
}

void TrianglesCommand::useMaterial() const
{
    GL::bindTexture2D(_textureID);
    if (_alphaTextureID)
        GL::bindTexture2DN(1, _alphaTextureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState)
        _glProgramState->apply(_mv);
}

} // namespace kiln
