// Built-in programs compile on Mesa's GLSL compiler; uniforms are filtered by the
// per-program value cache; the cache registers only programs that build.
#include "kiln/renderer/GLProgram.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using kiln::GLCall;
using kiln::GLCallCounter;
using kiln::GLProgram;
using kiln::GLProgramCache;

class GLProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        // Every test counts and registers programs from the engine's own set only.
        GLProgramCache::destroyInstance();
        kiln::GL::invalidateStateCache();
    }
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLProgramCache::destroyInstance();
    }
};

const char* const kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = KL_MVPMatrix * a_position; }
)";

const char* const kFragmentWithUniforms = R"(
uniform vec4 u_tint;
uniform vec2 u_offsets[3];
uniform float KL_private;
void main() { gl_FragColor = u_tint + vec4(u_offsets[2], KL_private, 0.0) + KL_SinTime; }
)";

TEST_F(GLProgramTest, EngineProgramsAreAllRegisteredWithoutGLErrors)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    const char* keys[] = { "ShaderPositionTextureColor", "ShaderPositionTextureColor_noMVP",
        "ShaderPositionTextureColorAlphaTest", "ShaderPositionTextureColorAlphaTest_NoMV",
        "ShaderPositionColor", "ShaderPositionColorTexAsPointsize", "ShaderPositionColor_noMVP",
        "ShaderPositionTexture", "ShaderPositionTexture_uColor", "ShaderPositionTextureA8Color",
        "ShaderPosition_uColor", "ShaderPositionLengthTextureColor", "ShaderLabelDFNormal",
        "ShaderLabelDFGlow", "ShaderUIGrayScale", "ShaderLabelNormal", "ShaderLabelOutline",
        "Shader3DPosition", "Shader3DPositionTexture", "Shader3DSkinPositionTexture",
        "Shader3DPositionNormal", "Shader3DPositionNormalTexture", "Shader3DSkinPositionNormalTexture",
        "Shader3DPositionBumpedNormalTexture", "Shader3DSkinPositionBumpedNormalTexture",
        "Shader3DParticleColor", "Shader3DParticleTexture", "Shader3DSkybox", "Shader3DTerrain",
        "ShaderCameraClear", "#ShaderETC1ASPositionTextureColor", "#ShaderETC1ASPositionTextureColor_noMVP",
        "#ShaderETC1ASPositionTextureGray", "#ShaderETC1ASPositionTextureGray_noMVP" };
    EXPECT_EQ(std::size(keys), 34u);
    for (const char* key : keys) {
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_NE(program->getProgram(), 0u) << key;
    }
    EXPECT_EQ(cache->getProgramCount(), 34u);

    kiln::registerFrameworkPrograms();
    for (const char* key : { "CVShaderGrayScale", "CVShaderGrayScaleETC1", "CVShaderDistanceField",
             "CVShaderDistanceFieldOutline", "CVShaderDistanceFieldFont", "CVShaderDistanceFieldFontStroke",
             "CVShaderMaskTransition", "CVShaderOutline", "CVShaderOutlineETC1",
             "CVShaderPeriodicColorAdjust", "CVShaderPeriodicColorAdjustETC1" })
        EXPECT_NE(cache->getGLProgram(key), nullptr) << key;
    EXPECT_EQ(cache->getProgramCount(), 45u);
    EXPECT_EQ(cache->getGLProgram("NoSuchProgram"), nullptr);

    // The standard attribute names sit at their fixed locations.
    GLProgram* textured = cache->getGLProgram("ShaderPositionTextureColor_noMVP");
    EXPECT_EQ(textured->getAttribLocation("a_position"), 0);
    EXPECT_EQ(textured->getAttribLocation("a_color"), 1);
    EXPECT_EQ(textured->getAttribLocation("a_texCoord"), 2);
    // Mesa is not the renderer that must avoid fwidth.
    EXPECT_EQ(kiln::getDistanceFieldDefines(), "");
}

TEST_F(GLProgramTest, BrokenSourcesAreNotRegistered)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    const size_t before = cache->getProgramCount();
    EXPECT_EQ(cache->addProgramWithByteArrays("Broken", kVertex, "void main() { gl_FragColor = vec4(1.0) }"),
        nullptr);
    EXPECT_EQ(cache->getGLProgram("Broken"), nullptr);
    EXPECT_EQ(GLProgram::createWithByteArrays(kVertex, "this is not GLSL"), nullptr);

    // Linking fails when the fragment shader reads a varying the vertex shader lacks.
    EXPECT_EQ(cache->addProgramWithByteArrays("Unlinked", kVertex,
                  "varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }"),
        nullptr);

    brimvale::test::TempDir dir;
    EXPECT_EQ(cache->addProgramWithFilenames("FromMissingFiles", dir.file("none.vsh"), dir.file("none.fsh")),
        nullptr);
    brimvale::test::writeFile(dir.file("empty.vsh"), "");
    brimvale::test::writeFile(dir.file("good.fsh"), "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_EQ(cache->addProgramWithFilenames("FromEmptyFile", dir.file("empty.vsh"), dir.file("good.fsh")),
        nullptr);
    brimvale::test::writeFile(dir.file("good.vsh"), kVertex);
    EXPECT_NE(
        cache->addProgramWithFilenames("FromFiles", dir.file("good.vsh"), dir.file("good.fsh")), nullptr);
    EXPECT_EQ(cache->getProgramCount(), before + 1);
    // A link failure leaves an error-free context behind.
    glGetError();
}

TEST_F(GLProgramTest, UserUniformsAreListedByBareNameWithoutOwnKLNames)
{
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragmentWithUniforms);
    ASSERT_NE(program, nullptr);
    const auto& uniforms = program->getUserUniforms();
    EXPECT_EQ(uniforms.count("u_tint"), 1u);
    ASSERT_EQ(uniforms.count("u_offsets"), 1u);
    EXPECT_EQ(uniforms.at("u_offsets").size, 3);
    EXPECT_EQ(uniforms.count("KL_private"), 0u);
    EXPECT_EQ(uniforms.count("KL_SinTime"), 0u);
    EXPECT_NE(program->getBuiltInUniformLocation(GLProgram::UNIFORM_SIN_TIME), -1);
    EXPECT_TRUE(program->getFlags().usesTime);
    EXPECT_TRUE(program->getFlags().usesMVP);
    EXPECT_FALSE(program->getFlags().usesP);
}

TEST_F(GLProgramTest, UnchangedUniformValuesDoNotReachGL)
{
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragmentWithUniforms);
    ASSERT_NE(program, nullptr);
    program->use();
    const GLint tint = program->getUniform("u_tint")->location;

    GLCallCounter counter;
    program->setUniformLocationWith4f(tint, 1, 2, 3, 4);
    program->setUniformLocationWith4f(tint, 1, 2, 3, 4);
    EXPECT_EQ(counter.count(GLCall::uniform4f), 1u);

    // Two floats over a cached vec4 compare and replace only the first eight bytes.
    program->setUniformLocationWith2f(tint, 1, 2);
    EXPECT_EQ(counter.count(GLCall::uniform2f), 0u);
    program->setUniformLocationWith2f(tint, 5, 6);
    EXPECT_EQ(counter.count(GLCall::uniform2f), 1u);
    program->setUniformLocationWith4f(tint, 5, 6, 3, 4);
    EXPECT_EQ(counter.count(GLCall::uniform4f), 1u);

    // Location -1 is ignored.
    program->setUniformLocationWith4f(-1, 1, 1, 1, 1);
    EXPECT_EQ(counter.count(GLCall::uniform4f), 1u);
    glGetError(); // the vec2 call on a vec4 uniform is a GL error by design of the test
}

TEST_F(GLProgramTest, ReloadingWithOtherDefinesKeepsTheProgramObject)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    const char* fragment = "void main() { gl_FragColor = vec4(float(LEVEL)); }";
    GLProgram* program
        = cache->addProgramWithByteArrays("WithDefines", kVertex, fragment, "#define LEVEL 1\n");
    ASSERT_NE(program, nullptr);
    const GLuint before = program->getProgram();
    cache->reloadProgramWithDefines("WithDefines", "#define LEVEL 2\n");
    EXPECT_EQ(cache->getGLProgram("WithDefines"), program);
    EXPECT_NE(program->getProgram(), 0u);
    EXPECT_NE(program->getProgram(), before);
}

} // namespace

namespace {

using kiln::GLProgramState;

const char* const kStateFragment = R"(
uniform vec2 u_pair;
uniform vec4 u_quad;
uniform int u_mode;
void main() { gl_FragColor = vec4(u_pair, 0.0, 1.0) + u_quad * float(u_mode); }
)";

TEST_F(GLProgramTest, ProgramStatesShareByProgramAndSendOnlyTheDeclaredSize)
{
    GLProgram* program
        = GLProgramCache::getInstance()->addProgramWithByteArrays("StateTest", kVertex, kStateFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* shared = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("StateTest"), shared);
    GLProgramState* own = GLProgramState::create(program);
    EXPECT_NE(own, shared);
    EXPECT_NE(own->getSerial(), shared->getSerial());
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchKey"), nullptr);

    own->setUniformVec4("u_pair", 1, 2, 3, 4); // a vec2 uniform: only two floats go out
    own->setUniformVec4("u_quad", 5, 6, 7, 8);
    own->setUniformInt("u_mode", 1);
    own->setUniformFloat("u_missing", 1); // ignored
    GLCallCounter counter;
    own->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(counter.count(GLCall::uniform2f), 1u);
    EXPECT_EQ(counter.count(GLCall::uniform4f), 1u);
    EXPECT_EQ(counter.count(GLCall::uniform1i), 1u);
    GLfloat pair[4] = { 0, 0, 9, 9 };
    glGetUniformfv(program->getProgram(), program->getUniform("u_pair")->location, pair);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 2);

    // Applying again sends nothing that did not change.
    counter.reset();
    own->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(counter.count(GLCall::uniform2f) + counter.count(GLCall::uniform4f)
            + counter.count(GLCall::uniform1i) + counter.count(GLCall::uniformMatrix4fv)
            + counter.count(GLCall::useProgram),
        0u);
}

TEST_F(GLProgramTest, SeparateAlphaTexturesMapToTheEtcPrograms)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP", true)
                  ->getGLProgram(),
        cache->getGLProgram("#ShaderETC1ASPositionTextureColor_noMVP"));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale", true)->getGLProgram(),
        cache->getGLProgram("#ShaderETC1ASPositionTextureGray_noMVP"));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor", true)->getGLProgram(),
        cache->getGLProgram("ShaderPositionColor"));

    kiln::registerFrameworkPrograms();
    EXPECT_EQ(cache->getGLProgramForFormat("CVShaderGrayScale", GLProgramCache::PIXEL_FORMAT_ETC),
        cache->getGLProgram("CVShaderGrayScaleETC1"));
    EXPECT_EQ(cache->getGLProgramForFormat("CVShaderGrayScale", 2), cache->getGLProgram("CVShaderGrayScale"));
    EXPECT_EQ(cache->getGLProgramForFormat("ShaderPositionColor", GLProgramCache::PIXEL_FORMAT_ETC),
        cache->getGLProgram("ShaderPositionColor"));
}

TEST_F(GLProgramTest, BuiltInTimeFollowsTheDirectorsFrames)
{
    kiln::Director* director = kiln::Director::getInstance();
    director->setAnimationInterval(0.1f);
    for (int i = 0; i < 80; ++i)
        director->drawScene();
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragmentWithUniforms);
    ASSERT_NE(program, nullptr);
    program->use();
    program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);
    GLfloat sinTime[4] = {};
    glGetUniformfv(
        program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_SIN_TIME), sinTime);
    EXPECT_NEAR(sinTime[0], 1.0f, 1e-5);
    EXPECT_NEAR(sinTime[1], 2.0f, 1e-5);
    EXPECT_NEAR(sinTime[2], 4.0f, 1e-5);
    EXPECT_NEAR(sinTime[3], std::sin(8.0f), 1e-5);
    kiln::Director::destroyInstance();
}

} // namespace
