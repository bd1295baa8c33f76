#pragma once

#include "kiln/math/BlendFunc.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/RenderCommand.h"

#include <GL/glew.h>

#include <cstdint>

namespace kiln {

class GLProgramState;
class Texture2D;

// Textured triangles. The renderer copies commands with equal material ids (texture,
// blend factors and program state) into one staging area and draws each run of them
// with a single glDrawElements. The geometry is not owned and must stay valid until
// the frame is rendered. Main thread only.
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override;

    // The index count is rounded down to whole triangles. The material id is only
    // recomputed when the texture, the blend factors or the program state change.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
        const Triangles& triangles, const Mat4& mv, uint32_t flags);

    // The texture's name, and its alpha texture (bound on unit 1) when it has one.
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, BlendFunc blendType,
        const Triangles& triangles, const Mat4& mv, uint32_t flags);

    // Binds the texture(s), sets the blend factors and applies the program state with
    // the command's model-view matrix.
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLuint getAlphaTextureID() const { return _alphaTextureID; }
    void setAlphaTextureID(GLuint textureID) { _alphaTextureID = textureID; }
    const Triangles& getTriangles() const { return _triangles; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    Triangles _triangles;
    Mat4 _mv;
    GLuint _alphaTextureID = 0;
};

} // namespace kiln
