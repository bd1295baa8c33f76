#pragma once

// A director on the shared GL context with a window stand-in of a given size, and a
// node that draws one coloured quad through a TrianglesCommand over a 2x2 white texture.

#include "SizedGLView.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/TrianglesCommand.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace kiln::test {

inline GLuint createWhiteTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2D(texture);
    const unsigned char white[16]
        = { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return texture;
}

// Draws a quad of its content size in the given colour; records every draw.
class QuadNode : public Node {
public:
    static QuadNode* create(GLuint texture, const Color4B& color, const Size& size)
    {
        auto* node = new QuadNode();
        node->init();
        node->_texture = texture;
        node->setContentSize(size);
        node->setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        const float w = size.width;
        const float h = size.height;
        node->_verts[0] = { Vec3(0, h, 0), color, { 0, 0 } };
        node->_verts[1] = { Vec3(0, 0, 0), color, { 0, 1 } };
        node->_verts[2] = { Vec3(w, h, 0), color, { 1, 0 } };
        node->_verts[3] = { Vec3(w, 0, 0), color, { 1, 1 } };
        node->autorelease();
        return node;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        draws.push_back({ Camera::getVisitingCamera(), flags });
        if (onDraw)
            onDraw();
        TrianglesCommand::Triangles triangles { _verts.data(), _indices.data(), 4, 6 };
        _command.init(_globalZOrder, _texture, getGLProgramState(), BlendFunc::ALPHA_NON_PREMULTIPLIED,
            triangles, transform, flags);
        renderer->addCommand(&_command);
    }

    struct Draw {
        Camera* camera;
        uint32_t flags;
    };
    std::vector<Draw> draws;
    std::function<void()> onDraw;

private:
    GLuint _texture = 0;
    std::array<V3F_C4B_T2F, 4> _verts {};
    std::array<unsigned short, 6> _indices { 0, 1, 2, 3, 2, 1 };
    TrianglesCommand _command;
};

// A director with a view of the given size on the shared context, 2D projection.
class SceneTest : public EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        GL::invalidateStateCache();
        texture = createWhiteTexture();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        GL::deleteTexture(texture);
        GL::invalidateStateCache();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    Director* startDirector(float width = 320, float height = 240, bool twoD = true)
    {
        Director* director = Director::getInstance();
        view = SizedGLView::create(width, height);
        director->setOpenGLView(view);
        if (twoD)
            director->setProjection(Director::Projection::_2D);
        return director;
    }

    // One frame; GL errors of the frame fail the test.
    void frame()
    {
        Director::getInstance()->drawScene();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static std::array<int, 4> pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    GLuint texture = 0;
    SizedGLView* view = nullptr;
};

} // namespace kiln::test
