// The renderer's command list: sub-queue order, batching of equal materials, the
// staging limits and the state it saves and restores. GL calls are counted on a real
// context; pixels are not looked at here.
#include "kiln/base/RefPtr.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/GroupCommandManager.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Renderer.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::BlendFunc;
using kiln::CustomCommand;
using kiln::GLCall;
using kiln::GLCallCounter;
using kiln::GLProgramState;
using kiln::Mat4;
using kiln::QuadCommand;
using kiln::Renderer;
using kiln::TrianglesCommand;
using kiln::V3F_C4B_T2F_Quad;

V3F_C4B_T2F_Quad makeQuad(float x, float y, float w, float h)
{
    V3F_C4B_T2F_Quad quad {};
    quad.bl.vertices = { x, y, 0 };
    quad.br.vertices = { x + w, y, 0 };
    quad.tl.vertices = { x, y + h, 0 };
    quad.tr.vertices = { x + w, y + h, 0 };
    for (auto* v : { &quad.bl, &quad.br, &quad.tl, &quad.tr })
        v->colors = kiln::Color4B(255, 255, 255, 255);
    return quad;
}

class RendererBatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        kiln::GL::invalidateStateCache();
        glGenTextures(2, textures);
        state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        ASSERT_NE(state, nullptr);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
    }
    void TearDown() override
    {
        renderer.reset();
        kiln::GL::deleteTexture(textures[0]);
        kiln::GL::deleteTexture(textures[1]);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void addQuad(QuadCommand& command, V3F_C4B_T2F_Quad& quad, GLuint texture, float globalOrder = 0,
        GLProgramState* programState = nullptr)
    {
        command.init(globalOrder, texture, programState ? programState : state,
            BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY, 0);
        renderer->addCommand(&command);
    }

    GLuint textures[2] = {};
    GLProgramState* state = nullptr;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererBatchingTest, EqualMaterialsDrawOnceAndACustomCommandSplitsThem)
{
    V3F_C4B_T2F_Quad quads[2] = { makeQuad(0, 0, 10, 10), makeQuad(20, 0, 10, 10) };
    QuadCommand a, b;
    {
        GLCallCounter counter;
        addQuad(a, quads[0], textures[0]);
        addQuad(b, quads[1], textures[0]);
        renderer->render();
        EXPECT_EQ(counter.count(GLCall::drawElements), 1u);
        EXPECT_EQ(counter.count(GLCall::bufferData), 2u);
        EXPECT_EQ(renderer->getDrawnBatches(), 1u);
        EXPECT_EQ(renderer->getDrawnVertices(), 12u);
    }

    renderer->clearDrawStats();
    CustomCommand between;
    int customRuns = 0;
    between.func = [&] { ++customRuns; };
    between.init(0);
    GLCallCounter counter;
    addQuad(a, quads[0], textures[0]);
    renderer->addCommand(&between);
    addQuad(b, quads[1], textures[0]);
    renderer->render();
    EXPECT_EQ(customRuns, 1);
    EXPECT_EQ(counter.count(GLCall::drawElements), 2u);
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);

    // A texture change, or a command that refuses batching, also opens a new batch.
    renderer->clearDrawStats();
    addQuad(a, quads[0], textures[0]);
    addQuad(b, quads[1], textures[1]);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);
    renderer->clearDrawStats();
    a.setSkipBatching(true);
    addQuad(a, quads[0], textures[0]);
    addQuad(b, quads[1], textures[0]);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);
}

TEST_F(RendererBatchingTest, StagingAreaFillsExactlyBeforeItFlushes)
{
    constexpr int kQuads = Renderer::VBO_SIZE / 4; // 16,384 quads: 65,536 vertices, 98,304 indices
    std::vector<V3F_C4B_T2F_Quad> quads(kQuads + 1, makeQuad(0, 0, 1, 1));
    std::vector<QuadCommand> commands(kQuads + 1);
    std::vector<kiln::RefPtr<GLProgramState>> states;
    kiln::GLProgram* program = state->getGLProgram();
    for (int i = 0; i <= kQuads; ++i)
        states.emplace_back(GLProgramState::create(program));

    {
        GLCallCounter counter;
        for (int i = 0; i < kQuads; ++i)
            addQuad(commands[i], quads[i], textures[0], 0, states[i].get());
        renderer->render();
        EXPECT_EQ(counter.count(GLCall::bufferData), 2u)
            << "one upload of each kind, no flush before the end";
        EXPECT_EQ(renderer->getDrawnBatches(), static_cast<size_t>(kQuads));
        EXPECT_GE(renderer->getBatchTableCapacity(), kQuads);
    }

    GLCallCounter counter;
    for (int i = 0; i <= kQuads; ++i)
        addQuad(commands[i], quads[i], textures[0], 0, states[i].get());
    renderer->render();
    EXPECT_EQ(counter.count(GLCall::bufferData), 4u) << "the 16,385th command flushes the full area first";
}

TEST_F(RendererBatchingTest, FirstSharedQuadIndexBufferHolds2560Indices)
{
    const int before = QuadCommand::getSharedIndexCapacity();
    V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 1, 1);
    QuadCommand command;
    command.init(0, textures[0], state, BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY, 0);
    if (before == -1) {
        EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), 2560);
    }
    const unsigned short* indices = command.getIndices();
    const unsigned short expected[] = { 0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], expected[i]);

    // A larger request grows the buffer by a quarter, up to 65,536 indices (the buffer is
    // shared by the process: an earlier test may have grown it already).
    std::vector<V3F_C4B_T2F_Quad> many(600, quad);
    QuadCommand large;
    large.init(0, textures[0], state, BlendFunc::DISABLE, many.data(), 600, Mat4::IDENTITY, 0);
    if (before == -1) {
        EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), 4500);
    }
    EXPECT_GE(QuadCommand::getSharedIndexCapacity(), 3600);
}

TEST_F(RendererBatchingTest, QuadsBeyondTheSharedIndexBufferAreRefusedNotOverrun)
{
    // 10,922 quads are the most 65,536 shared indices cover; one more would pass the
    // renderer's own limits (65,536 vertices) and read indices past the buffer.
    V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 1, 1);
    std::vector<V3F_C4B_T2F_Quad> fits(10922, quad);
    QuadCommand largest;
    largest.init(0, textures[0], state, BlendFunc::DISABLE, fits.data(), 10922, Mat4::IDENTITY, 0);
    EXPECT_EQ(largest.getIndexCount(), 10922 * 6);
    EXPECT_LE(largest.getIndexCount(), QuadCommand::getSharedIndexCapacity());

    std::vector<V3F_C4B_T2F_Quad> tooMany(10923, quad);
    QuadCommand over;
    testing::internal::CaptureStdout();
    over.init(0, textures[0], state, BlendFunc::DISABLE, tooMany.data(), 10923, Mat4::IDENTITY, 0);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("exceeds the shared index buffer"), std::string::npos);
    EXPECT_EQ(over.getIndexCount(), 0);
    EXPECT_LE(over.getIndexCount(), QuadCommand::getSharedIndexCapacity());

    GLCallCounter counter;
    renderer->addCommand(&over);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnVertices(), 0u);
}

TEST_F(RendererBatchingTest, GlobalOrderSelectsTheSubQueueWhateverTheInsertionOrder)
{
    std::vector<std::string> order;
    CustomCommand positive, zeroA, negative, zeroB;
    const auto record = [&order](CustomCommand& c, const char* name, float z) {
        c.func = [&order, name] { order.push_back(name); };
        c.init(z);
    };
    record(positive, "+2", 2);
    record(zeroA, "0a", 0);
    record(negative, "-1", -1);
    record(zeroB, "0b", 0);
    for (CustomCommand* c : { &positive, &zeroA, &negative, &zeroB })
        renderer->addCommand(c);
    renderer->render();
    EXPECT_EQ(order, (std::vector<std::string> { "-1", "0a", "0b", "+2" }));
}

TEST_F(RendererBatchingTest, IndexCountsAreRoundedDownAndOversizedCommandsRefused)
{
    std::vector<kiln::V3F_C4B_T2F> vertices(4);
    unsigned short indices[7] = { 0, 1, 2, 2, 1, 3, 0 };
    TrianglesCommand::Triangles triangles { vertices.data(), indices, 4, 7 };
    TrianglesCommand command;
    command.init(0, textures[0], state, BlendFunc::DISABLE, triangles, Mat4::IDENTITY, 0);
    EXPECT_EQ(command.getIndexCount(), 6);

    std::vector<kiln::V3F_C4B_T2F> tooMany(Renderer::VBO_SIZE + 1);
    TrianglesCommand oversized;
    oversized.init(0, textures[0], state, BlendFunc::DISABLE,
        TrianglesCommand::Triangles { tooMany.data(), indices, Renderer::VBO_SIZE + 1, 6 }, Mat4::IDENTITY,
        0);
    GLCallCounter counter;
    renderer->addCommand(&oversized);
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(counter.count(GLCall::drawElements), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 6u);
}

TEST_F(RendererBatchingTest, NothingIsDrawnBeforeTheViewIsAssigned)
{
    Renderer early;
    V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 1, 1);
    QuadCommand command;
    command.init(0, textures[0], state, BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY, 0);
    early.addCommand(&command);
    GLCallCounter counter;
    early.render();
    EXPECT_EQ(counter.total(), 0u);
    EXPECT_EQ(early.getRenderQueue(0).size(), 0u);

    // An empty render only saves and restores queue 0's depth, cull and depth-mask state.
    renderer->render();
    EXPECT_EQ(counter.count(GLCall::drawElements), 0u);
    EXPECT_EQ(counter.count(GLCall::bufferData), 0u);
    EXPECT_EQ(counter.count(GLCall::useProgram), 0u);
}

TEST_F(RendererBatchingTest, QueueZeroStateIsRestoredAfterRender)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 1, 1);
    QuadCommand command;
    addQuad(command, quad, textures[0]);
    renderer->render();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

TEST_F(RendererBatchingTest, ReleasedQueueIdsAreReusedLastFirst)
{
    kiln::GroupCommandManager* manager = renderer->getGroupCommandManager();
    const int a = manager->getGroupID();
    const int b = manager->getGroupID();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    manager->releaseGroupID(a);
    manager->releaseGroupID(b);
    EXPECT_EQ(manager->getGroupID(), b);
    EXPECT_EQ(renderer->getRenderQueueCount(), 3u);
}

} // namespace
