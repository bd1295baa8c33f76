// The GL state cache lets only real changes reach OpenGL (calls counted on a real context).
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/GLApi.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

namespace {

using kiln::GLCall;
using kiln::GLCallCounter;
namespace GL = kiln::GL;

class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        GL::invalidateStateCache();
        glGenTextures(2, textures);
    }
    void TearDown() override
    {
        GL::deleteTexture(textures[0]);
        GL::deleteTexture(textures[1]);
        GL::blendFunc(GL_ONE, GL_ZERO);
        GL::enableVertexAttribs(0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    GLuint textures[2] = {};
};

TEST_F(GLStateCacheTest, RepeatedTextureBindReachesGLOnce)
{
    GLCallCounter counter;
    GL::bindTexture2D(textures[0]);
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(counter.count(GLCall::bindTexture), 1u);

    // Another unit is its own cache entry and switches the active unit.
    counter.reset();
    GL::bindTexture2DN(1, textures[0]);
    EXPECT_EQ(counter.count(GLCall::activeTexture), 1u);
    EXPECT_EQ(counter.count(GLCall::bindTexture), 1u);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
}

TEST_F(GLStateCacheTest, DeletingATextureForgetsItOnEveryUnit)
{
    GLuint extra = 0;
    glGenTextures(1, &extra);
    GL::bindTexture2DN(0, extra);
    GL::bindTexture2DN(3, extra);
    GL::deleteTexture(extra);
    GLCallCounter counter;
    GL::bindTexture2DN(0, extra);
    GL::bindTexture2DN(3, extra);
    EXPECT_EQ(counter.count(GLCall::bindTexture), 2u);
    GL::bindTexture2DN(0, 0);
    GL::bindTexture2DN(3, 0);
}

TEST_F(GLStateCacheTest, OneZeroBlendDisablesBlendingAndIsRemembered)
{
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Someone enables blending directly: the cache does not notice, as documented.
    glEnable(GL_BLEND);
    GLCallCounter counter;
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(counter.total(), 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
}

TEST_F(GLStateCacheTest, VertexAttribMaskTouchesOnlyChangedArrays)
{
    GL::enableVertexAttribs(3);
    GLCallCounter counter;
    GL::enableVertexAttribs(7);
    EXPECT_EQ(counter.count(GLCall::enableVertexAttribArray), 1u);
    EXPECT_EQ(counter.count(GLCall::disableVertexAttribArray), 0u);
    GLint enabled = 0;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);

    counter.reset();
    GL::enableVertexAttribs(1);
    EXPECT_EQ(counter.count(GLCall::disableVertexAttribArray), 2u);
    EXPECT_EQ(counter.count(GLCall::enableVertexAttribArray), 0u);
}

TEST_F(GLStateCacheTest, AfterInvalidationEveryBindReachesGLOnce)
{
    GLuint program = glCreateProgram();
    GL::useProgram(0);
    GL::bindTexture2D(textures[1]);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::invalidateStateCache();

    GLCallCounter counter;
    for (int i = 0; i < 2; ++i) {
        GL::useProgram(0);
        GL::bindTexture2D(textures[1]);
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    EXPECT_EQ(counter.count(GLCall::useProgram), 1u);
    EXPECT_EQ(counter.count(GLCall::bindTexture), 1u);
    EXPECT_EQ(counter.count(GLCall::blendFunc), 1u);
    GL::deleteProgram(program);
}

TEST_F(GLStateCacheTest, NestedCountersBothCountAndRestoreTheTable)
{
    GLCallCounter outer;
    {
        GLCallCounter inner;
        GL::bindTexture2D(textures[0]);
        EXPECT_EQ(inner.count(GLCall::bindTexture), 1u);
    }
    GL::bindTexture2D(textures[1]);
    EXPECT_EQ(outer.count(GLCall::bindTexture), 2u);
}

} // namespace
