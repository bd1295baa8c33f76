#pragma once

#include "kiln/math/BlendFunc.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/RenderCommand.h"

#include <GL/glew.h>

#include <cstdint>

namespace kiln {

class GLProgram;
class TextureAtlas;

// Draws a whole texture atlas with one program at its place in the order (batch nodes,
// atlas nodes, particles). The renderer flushes pending triangles first.
// Main thread only.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override;

    void init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
        const Mat4& modelViewTransform, uint32_t flags);
    void execute();

    GLuint getTextureID() const { return _textureID; }
    int32_t getAlphaTextureID() const { return _alphaTextureID; }

private:
    GLuint _textureID = 0;
    int32_t _alphaTextureID = -1;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

} // namespace kiln
