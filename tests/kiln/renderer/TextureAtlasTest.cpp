// kiln::TextureAtlas: quad bookkeeping, the index pattern, and the GL calls of a draw.
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Renderer.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using kiln::TextureAtlas;
using kiln::V3F_C4B_T2F_Quad;

// Records the arguments of every glDrawElements while installed.
struct DrawRecorder {
    static inline GLsizei count = 0;
    static inline uintptr_t offset = 0;
    static void drawElements(GLenum, GLsizei n, GLenum, const void* indices)
    {
        count = n;
        offset = reinterpret_cast<uintptr_t>(indices);
    }
    DrawRecorder()
    {
        table = kiln::realGLApi();
        table.drawElements = &DrawRecorder::drawElements;
        kiln::setGLApi(&table);
    }
    ~DrawRecorder() { kiln::setGLApi(nullptr); }
    kiln::GLApi table;
};

V3F_C4B_T2F_Quad quadAt(float x)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices.x = x;
    return quad;
}

class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(brimvale::test::GlTestContext::ensure()); }
};

TEST_F(TextureAtlasTest, QuadBookkeeping)
{
    auto* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, 10));
    const uint16_t pattern[12] = { 0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5 };
    EXPECT_EQ(std::vector<uint16_t>(atlas->getIndices(), atlas->getIndices() + 12),
        std::vector<uint16_t>(pattern, pattern + 12));

    const auto q0 = quadAt(0), q1 = quadAt(1), q5 = quadAt(5), qi = quadAt(9);
    atlas->updateQuad(&q0, 0);
    atlas->updateQuad(&q1, 1);
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    atlas->updateQuad(&q5, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6);

    atlas->insertQuad(&qi, 1);
    EXPECT_EQ(atlas->getTotalQuads(), 7);
    EXPECT_EQ(atlas->getQuads()[1].tl.vertices.x, 9);
    EXPECT_EQ(atlas->getQuads()[2].tl.vertices.x, 1);
    EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 7>");

    atlas->removeQuadAtIndex(1);
    EXPECT_EQ(atlas->getQuads()[1].tl.vertices.x, 1);
    atlas->removeQuadAtIndex(atlas->getTotalQuads() - 1); // the last: nothing moves
    EXPECT_EQ(atlas->getTotalQuads(), 5);

    ASSERT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3);
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    ASSERT_TRUE(atlas->resizeCapacity(8));
    EXPECT_EQ(atlas->getQuads()[7].tl.vertices.x, 0);
    EXPECT_EQ(atlas->getIndices()[7 * 6], 28);
    atlas->release();

    auto* empty = new TextureAtlas();
    EXPECT_TRUE(empty->initWithTexture(nullptr, 0));
    EXPECT_EQ(empty->getCapacity(), 0);
    empty->release();
}

TEST_F(TextureAtlasTest, DrawUploadsOnlyWhenDirty)
{
    auto* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, 8));
    for (int i = 0; i < 5; ++i) {
        const auto q = quadAt(static_cast<float>(i));
        atlas->updateQuad(&q, i);
    }
    DrawRecorder recorder;
    kiln::GLCallCounter counter;
    kiln::Renderer* renderer = kiln::Director::getInstance()->getRenderer();
    renderer->clearDrawStats();
    atlas->drawNumberOfQuads(3, 2);
    EXPECT_EQ(DrawRecorder::count, 18);
    EXPECT_EQ(DrawRecorder::offset, 24u);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 18u);
    EXPECT_EQ(counter.count(kiln::GLCall::bufferSubData), 1u);
    EXPECT_EQ(counter.count(kiln::GLCall::drawElements), 1u);
    EXPECT_FALSE(atlas->isDirty());

    counter.reset();
    for (int frame = 0; frame < 100; ++frame)
        atlas->drawQuads();
    EXPECT_EQ(counter.count(kiln::GLCall::bufferSubData), 0u);
    EXPECT_EQ(counter.count(kiln::GLCall::drawElements), 100u);

    atlas->getQuads(); // handing out the array marks it dirty
    atlas->drawQuads();
    EXPECT_EQ(counter.count(kiln::GLCall::bufferSubData), 1u);

    counter.reset();
    atlas->drawNumberOfQuads(0, 0);
    EXPECT_EQ(counter.total(), 0u);
    atlas->release();
    kiln::Director::destroyInstance();
}

} // namespace
