// The draw node on a real context: vertex counts and layout, capacity growth, command
// order, uploads only of changed arrays, and pixels read back.

#include "kiln/2d/DrawNode.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln::test {
namespace {

class DrawNodeTest : public SceneTest { };

const Vec2 kSquare[4] = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };

std::vector<RenderCommand*> queuedCommands(Director* director, Node* node)
{
    Renderer* renderer = director->getRenderer();
    renderer->clean();
    node->visit(renderer, Mat4::IDENTITY, 0);
    auto commands = renderer->getRenderQueue(0).getSubQueue(RenderQueue::GLOBALZ_ZERO);
    renderer->clean();
    return commands;
}

TEST_F(DrawNodeTest, PolygonVertexCountsWithAndWithoutBorder)
{
    startDirector();
    struct Case {
        const char* what;
        float borderWidth;
        Color4F borderColor;
        int expected;
    };
    const Case cases[] = {
        { "no border", 0.0f, Color4F(0, 0, 1, 1), 6 },
        { "opaque border of width 1", 1.0f, Color4F(0, 0, 1, 1), 30 },
        { "transparent border", 1.0f, Color4F(0, 0, 1, 0), 6 },
    };
    for (const Case& c : cases) {
        DrawNode* node = DrawNode::create();
        node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), c.borderWidth, c.borderColor);
        EXPECT_EQ(node->getTriangleVertexCount(), c.expected) << c.what;
    }

    // Fill triangles fan out from vertex 0; border vertices carry the edge normal.
    DrawNode* node = DrawNode::create();
    node->drawPolygon(kSquare, 4, Color4F(1, 0, 0, 1), 1.0f, Color4F(0, 0, 1, 1));
    const V2F_C4B_T2F* v = node->getTriangleVertices();
    EXPECT_EQ(v[3].vertices, kSquare[0]);
    EXPECT_EQ(v[4].vertices, kSquare[2]);
    EXPECT_EQ(v[5].vertices, kSquare[3]);
    EXPECT_EQ(v[0].texCoords, Vec2());
    for (int i = 6; i < 30; ++i) {
        EXPECT_FLOAT_EQ(v[i].texCoords.length(), 1.0f) << i;
        EXPECT_EQ(v[i].colors, Color4B(0, 0, 255, 255)) << i;
    }
    // The bottom edge's band reaches one point outside and inside the square.
    EXPECT_NEAR(v[6].vertices.x, 1, 1e-5);
    EXPECT_NEAR(v[6].vertices.y, 1, 1e-5);
    EXPECT_NEAR(v[10].vertices.x, -1, 1e-5);
    EXPECT_NEAR(v[10].vertices.y, -1, 1e-5);
}

TEST_F(DrawNodeTest, ColourBytesTruncateAndLinesAndPointsKeepTheirData)
{
    startDirector();
    DrawNode* node = DrawNode::create(3.0f);
    node->drawLine(Vec2(1, 2), Vec2(3, 4), Color4F(0.5f, 1.0f, 0.0f, 1.0f));
    node->drawPoint(Vec2(5, 6), 7.0f, Color4F(1, 1, 1, 1));
    const Vec2 poly[3] = { { 0, 0 }, { 5, 0 }, { 5, 5 } };
    node->drawPoly(poly, 3, false, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getLineVertexCount(), 2 + 4);
    node->drawPoly(poly, 3, true, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getLineVertexCount(), 2 + 4 + 6);

    EXPECT_EQ(node->getLineVertices()[0].colors, Color4B(127, 255, 0, 255));
    EXPECT_EQ(node->getLineVertices()[1].vertices, Vec2(3, 4));
    EXPECT_EQ(node->getLineVertices()[10].vertices, poly[2]);
    EXPECT_EQ(node->getLineVertices()[11].vertices, poly[0]);
    EXPECT_EQ(node->getPointVertices()[0].texCoords, Vec2(7, 0));

    node->setLineWidth(9.0f);
    node->clear();
    EXPECT_EQ(node->getLineWidth(), 3.0f);
    EXPECT_EQ(node->getLineVertexCount() + node->getPointVertexCount() + node->getTriangleVertexCount(), 0);
}

TEST_F(DrawNodeTest, ArraysGrowByAtLeastDoubling)
{
    startDirector();
    DrawNode* node = DrawNode::create();
    const Vec2 triangle[3] = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    for (int i = 0; i < 170; ++i)
        node->drawPolygon(triangle, 3, Color4F(1, 1, 1, 1), 0, Color4F());
    EXPECT_EQ(node->getTriangleVertexCount(), 510);
    EXPECT_EQ(node->getTriangleCapacity(), 512);
    node->drawPolygon(triangle, 3, Color4F(1, 1, 1, 1), 0, Color4F());
    EXPECT_EQ(node->getTriangleCapacity(), 1024);
    EXPECT_EQ(node->getTriangleVertices()[508].vertices, Vec2(1, 0));
    EXPECT_EQ(node->getTriangleVertices()[512].vertices, Vec2(0, 1));

    for (int i = 0; i < 65; ++i)
        node->drawPoint(Vec2(float(i), 0), 1, Color4F(1, 1, 1, 1));
    EXPECT_EQ(node->getPointCapacity(), 128);
    EXPECT_EQ(node->getPointVertices()[64].vertices, Vec2(64, 0));
}

TEST_F(DrawNodeTest, CommandsComeInTheOrderTrianglesPointsLines)
{
    Director* director = startDirector();
    DrawNode* node = DrawNode::create();
    EXPECT_TRUE(queuedCommands(director, node).empty());

    node->drawLine(Vec2(0, 0), Vec2(10, 10), Color4F(1, 1, 1, 1));
    auto commands = queuedCommands(director, node);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], &node->getLineCommand());

    node->drawPoint(Vec2(5, 5), 4, Color4F(1, 1, 1, 1));
    node->drawPolygon(kSquare, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    commands = queuedCommands(director, node);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], &node->getTriangleCommand());
    EXPECT_EQ(commands[1], &node->getPointCommand());
    EXPECT_EQ(commands[2], &node->getLineCommand());
}

TEST_F(DrawNodeTest, OnlyChangedArraysAreUploaded)
{
    Director* director = startDirector();
    Scene* scene = Scene::create();
    DrawNode* node = DrawNode::create();
    node->drawPolygon(kSquare, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    node->drawPoint(Vec2(5, 5), 4, Color4F(1, 1, 1, 1));
    node->drawLine(Vec2(0, 0), Vec2(10, 10), Color4F(1, 1, 1, 1));
    scene->addChild(node);
    director->runWithScene(scene);

    auto uploadsInOneFrame = [this] {
        GLCallCounter counter;
        frame();
        return counter.count(GLCall::bufferData);
    };
    EXPECT_EQ(uploadsInOneFrame(), 3u);
    EXPECT_EQ(uploadsInOneFrame(), 0u);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 3u);

    const Vec2 poly[3] = { { 0, 0 }, { 5, 0 }, { 5, 5 } };
    node->drawPoly(poly, 3, false, Color4F(1, 1, 1, 1));
    EXPECT_EQ(uploadsInOneFrame(), 1u);

    node->clear();
    node->drawPolygon(kSquare, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    node->drawPoint(Vec2(5, 5), 4, Color4F(1, 1, 1, 1));
    node->drawLine(Vec2(0, 0), Vec2(10, 10), Color4F(1, 1, 1, 1));
    EXPECT_EQ(uploadsInOneFrame(), 3u);
}

TEST_F(DrawNodeTest, ShapesReadBackInTheirColours)
{
    Director* director = startDirector();
    director->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = { { 20, 20 }, { 120, 20 }, { 120, 120 }, { 20, 120 } };
    node->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 4, Color4F(0, 0, 1, 1));
    node->drawLine(Vec2(200, 20), Vec2(200, 120), Color4F(0, 1, 0, 1));
    node->drawPoint(Vec2(260, 60), 8, Color4F(1, 1, 0, 1));
    scene->addChild(node);
    director->runWithScene(scene);
    frame();

    EXPECT_EQ(pixel(70, 70), (std::array<int, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(20, 70), (std::array<int, 4> { 0, 0, 255, 255 }));
    EXPECT_EQ(pixel(10, 70), (std::array<int, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ(pixel(200, 70)[1], 255);
    EXPECT_EQ(pixel(260, 60), (std::array<int, 4> { 255, 255, 0, 255 }));
    EXPECT_EQ(pixel(250, 60), (std::array<int, 4> { 0, 0, 0, 255 }));
}

} // namespace
} // namespace kiln::test
