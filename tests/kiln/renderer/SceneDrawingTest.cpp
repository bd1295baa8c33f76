// Whole frames through the director on a real context: clear values, draw order by
// global z, camera passes and masks, read back from the window's buffer.
#include "SceneTestSupport.h"

#include "kiln/renderer/CameraBackgroundBrush.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/FrameBuffer.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/GroupCommandManager.h"

namespace kiln::test {
namespace {

using Pixel = std::array<int, 4>;
const Pixel kClear { 27, 26, 46, 255 };
const Pixel kRed { 255, 0, 0, 255 };
const Pixel kGreen { 0, 255, 0, 255 };

class SceneDrawingTest : public SceneTest { };

TEST_F(SceneDrawingTest, QuadIsDrawnOverTheClearColour)
{
    Director* director = startDirector();
    director->setClearColor(Color4F(Color4B(27, 26, 46, 255)));
    Scene* scene = Scene::create();
    QuadNode* quad = QuadNode::create(texture, Color4B(255, 0, 0, 255), Size(100, 100));
    quad->setPosition(100, 100);
    scene->addChild(quad);
    director->runWithScene(scene);
    frame();

    EXPECT_EQ(pixel(150, 150), kRed);
    EXPECT_EQ(pixel(50, 50), kClear);
    EXPECT_EQ(pixel(205, 150), kClear);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(SceneDrawingTest, GlobalZOrderWinsOverTreeOrder)
{
    Director* director = startDirector();
    for (bool redFirst : { true, false }) {
        Scene* scene = Scene::create();
        QuadNode* red = QuadNode::create(texture, Color4B(255, 0, 0, 255), Size(100, 100));
        QuadNode* green = QuadNode::create(texture, Color4B(0, 255, 0, 255), Size(100, 100));
        red->setGlobalZOrder(1);
        green->setGlobalZOrder(-1);
        red->setPosition(50, 50);
        green->setPosition(100, 100);
        scene->addChild(redFirst ? red : green);
        scene->addChild(redFirst ? green : red);
        director->replaceScene(scene);
        frame();
        EXPECT_EQ(pixel(125, 125), kRed) << "red first in the tree: " << redFirst;
        EXPECT_EQ(pixel(175, 175), kGreen);
        EXPECT_EQ(pixel(75, 75), kRed);
    }
}

TEST_F(SceneDrawingTest, EveryFrameClearsDepthToOneAndStencilToZero)
{
    Director* director = startDirector();
    director->runWithScene(Scene::create());
    glClearStencil(7);
    glClearDepth(0.25);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    frame();

    GLint stencil = -1;
    glReadPixels(10, 10, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
    EXPECT_EQ(stencil, 0);
    float depth = 0;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_EQ(experimental::FrameBuffer::getOrCreateDefaultFBO(view), director->getDefaultFBO());
}

TEST_F(SceneDrawingTest, DepthBrushWritesDepthAndLeavesColourAlone)
{
    startDirector();
    glViewport(0, 0, 320, 240);
    glClearColor(0, 0, 1, 1);
    glClearDepth(0.25);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    CameraBackgroundBrush* brush = CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    brush->drawBackground(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    float depth = 0;
    glReadPixels(160, 120, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
    EXPECT_EQ(pixel(160, 120), (Pixel { 0, 0, 255, 255 }));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(SceneDrawingTest, SecondCameraDrawsOnlyTheNodesItsFlagMatches)
{
    Director* director = startDirector();
    Scene* scene = Scene::create();
    QuadNode* both = QuadNode::create(texture, Color4B(255, 0, 0, 255), Size(10, 10));
    QuadNode* defaultOnly = QuadNode::create(texture, Color4B(0, 255, 0, 255), Size(10, 10));
    QuadNode* userOnly = QuadNode::create(texture, Color4B(0, 0, 255, 255), Size(10, 10));
    both->setCameraMask(
        static_cast<unsigned short>(CameraFlag::DEFAULT) | static_cast<unsigned short>(CameraFlag::USER1));
    userOnly->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    scene->addChild(both);
    scene->addChild(defaultOnly);
    scene->addChild(userOnly);
    Camera* second = Camera::createOrthographic(320, 240, -1024, 1024);
    second->setCameraFlag(CameraFlag::USER1);
    second->setDepth(1);
    second->setVisible(false);
    scene->addChild(second);
    director->runWithScene(scene);

    frame();
    EXPECT_EQ(both->draws.size(), 1u);
    EXPECT_EQ(userOnly->draws.size(), 0u);
    EXPECT_EQ(scene->getCameras().size(), 2u);

    both->draws.clear();
    defaultOnly->draws.clear();
    second->setVisible(true);
    frame();
    ASSERT_EQ(both->draws.size(), 2u);
    EXPECT_EQ(both->draws[0].camera, scene->getDefaultCamera());
    EXPECT_EQ(both->draws[1].camera, second);
    ASSERT_EQ(defaultOnly->draws.size(), 1u);
    EXPECT_EQ(defaultOnly->draws[0].camera, scene->getDefaultCamera());
    ASSERT_EQ(userOnly->draws.size(), 1u);
    EXPECT_EQ(userOnly->draws[0].camera, second);
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
}

TEST_F(SceneDrawingTest, GroupCommandDrawsItsQueueWhereItSits)
{
    Director* director = startDirector();
    Renderer* renderer = director->getRenderer();
    std::vector<std::string> order;
    CustomCommand before, inside, insideNegative, after;
    const auto record = [&order](CustomCommand& c, const char* name, float z) {
        c.func = [&order, name] { order.push_back(name); };
        c.init(z);
    };
    record(before, "before", 0);
    record(inside, "inside", 0);
    record(insideNegative, "inside-1", -1);
    record(after, "after", 0);

    GroupCommand group;
    group.init(0);
    EXPECT_GT(group.getRenderQueueID(), 0);
    renderer->addCommand(&before);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(&inside);
    renderer->addCommand(&insideNegative);
    renderer->popGroup();
    renderer->addCommand(&after);
    renderer->render();
    EXPECT_EQ(order, (std::vector<std::string> { "before", "inside-1", "inside", "after" }));

    // Re-initialising takes back the id just released; a destroyed group's id goes to
    // the next group.
    const int id = group.getRenderQueueID();
    group.init(0);
    EXPECT_EQ(group.getRenderQueueID(), id);
    int released = -1;
    {
        GroupCommand temporary;
        released = temporary.getRenderQueueID();
        EXPECT_NE(released, id);
    }
    GroupCommand next;
    EXPECT_EQ(next.getRenderQueueID(), released);
}

} // namespace
} // namespace kiln::test
