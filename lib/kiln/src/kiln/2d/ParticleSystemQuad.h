#pragma once

#include "kiln/2d/ParticleSystem.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/QuadCommand.h"

#include <GL/glew.h>

#include <string>

namespace kiln {

// A particle system drawn as one textured quad per live particle, all in one quad
// command. The quads are rebuilt every update; the vertex buffer is re-uploaded only
// while the node is visible, the index buffer once per capacity. A system without a
// texture simulates but draws nothing. Main thread only (GL context thread).
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    // An effect file (a property list); null when it cannot be read or is refused.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystemQuad() override;

    std::string getDescription() const override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateParticleQuads() override;
    void postStep() override;
    void setTotalParticles(int totalParticles) override;
    bool initWithTotalParticles(int numberOfParticles) override;
    void setTexture(Texture2D* texture) override;

    // The texture with `rect` (in points) as every particle's image.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    const GLushort* getIndices() const { return _indices; }
    GLuint getVertexBuffer() const { return _buffersVBO[0]; }
    GLuint getIndexBuffer() const { return _buffersVBO[1]; }

protected:
    ParticleSystemQuad() = default;

    void updateTexCoords() override;

private:
    bool allocMemory();
    void freeMemory();
    void initIndices();
    void setupVBO();
    void deleteBuffers();
    void initTexCoordsWithRect(const Rect& rect);

    V3F_C4B_T2F_Quad* _quads = nullptr;
    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = { 0, 0 };
    QuadCommand _quadCommand;
};

} // namespace kiln
