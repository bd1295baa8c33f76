// The director's scene stack, projection and coordinate conversions.
#include "SizedGLView.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"
#include "kiln/renderer/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Records the lifecycle calls a scene receives.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(
        std::vector<std::string>* log, const std::string& name, bool transition = false)
    {
        auto* scene = new RecordingScene();
        scene->init();
        scene->_log = log;
        scene->_name = name;
        scene->_transition = transition;
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        _log->push_back(_name + ".onEnter");
        Scene::onEnter();
    }
    void onExit() override
    {
        _log->push_back(_name + ".onExit");
        Scene::onExit();
    }
    void cleanup() override
    {
        _log->push_back(_name + ".cleanup");
        Scene::cleanup();
    }
    bool isTransitionScene() const override { return _transition; }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
    bool _transition = false;
};

class DirectorProjectionTest : public EngineTest {
protected:
    Director* directorWithWindow(float width, float height)
    {
        Director* director = Director::getInstance();
        SizedGLView* view = SizedGLView::create(width, height);
        director->setOpenGLView(view);
        return director;
    }
    std::vector<std::string> log;
};

TEST_F(DirectorProjectionTest, ReplacingTwiceInOneFrameCleansUpThePendingScene)
{
    Director* director = directorWithWindow(320, 240);
    director->runWithScene(RecordingScene::create(&log, "a"));
    director->mainLoop();
    log.clear();

    director->replaceScene(RecordingScene::create(&log, "b"));
    director->replaceScene(RecordingScene::create(&log, "c"));
    EXPECT_EQ(log, (std::vector<std::string> { "b.cleanup" }));
    director->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "b.cleanup", "a.onExit", "a.cleanup", "c.onEnter" }));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorProjectionTest, PushAndPopReturnToThePreviousSceneAndPoppingTheLastEnds)
{
    Director* director = directorWithWindow(320, 240);
    director->runWithScene(RecordingScene::create(&log, "a"));
    director->mainLoop();
    director->pushScene(RecordingScene::create(&log, "b"));
    director->mainLoop();
    EXPECT_EQ(director->getSceneStackSize(), 2u);
    log.clear();

    director->popScene();
    director->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "b.onExit", "b.cleanup", "a.onEnter" }));

    director->popScene();
    EXPECT_EQ(director->getSceneStackSize(), 0u);
    director->mainLoop(); // ending takes effect at the next loop
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
}

TEST_F(DirectorProjectionTest, TransitionsTakeOverTheEnterAndExitCalls)
{
    Director* director = directorWithWindow(320, 240);
    director->runWithScene(RecordingScene::create(&log, "a"));
    director->mainLoop();
    log.clear();

    director->replaceScene(RecordingScene::create(&log, "t", true));
    director->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "t.onEnter" })) << "a gets neither onExit nor cleanup";

    log.clear();
    director->replaceScene(RecordingScene::create(&log, "b"));
    director->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "t.onExit", "t.cleanup" }))
        << "b gets no onEnter from the director";
}

TEST_F(DirectorProjectionTest, ProjectionNeedsAWindowSize)
{
    Director* director = Director::getInstance();
    const Director::Projection before = director->getProjection();
    director->setProjection(
        before == Director::Projection::_2D ? Director::Projection::_3D : Director::Projection::_2D);
    EXPECT_EQ(director->getProjection(), before);
    EXPECT_TRUE(director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).isIdentity());
}

TEST_F(DirectorProjectionTest, ConversionsRoundTripInBothProjections)
{
    Director* director = directorWithWindow(960, 640);
    for (auto projection : { Director::Projection::_2D, Director::Projection::_3D }) {
        director->setProjection(projection);
        for (const Vec2& ui : { Vec2(0, 0), Vec2(480, 320), Vec2(100, 600), Vec2(959, 1) }) {
            const Vec2 world = director->convertToGL(ui);
            const Vec2 back = director->convertToUI(world);
            EXPECT_NEAR(back.x, ui.x, 0.05) << static_cast<int>(projection);
            EXPECT_NEAR(back.y, ui.y, 0.05) << static_cast<int>(projection);
        }
    }
    director->setProjection(Director::Projection::_2D);
    const Vec2 topLeft = director->convertToGL(Vec2(0, 0));
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 640, 1e-3);
}

TEST_F(DirectorProjectionTest, ProjectionChangeRefitsTheDefaultCamera)
{
    Director* director = directorWithWindow(320, 240);
    director->setProjection(Director::Projection::_2D);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
    EXPECT_EQ(scene->getDefaultCamera()->getType(), Camera::Type::ORTHOGRAPHIC);

    director->setProjection(Director::Projection::_3D);
    EXPECT_EQ(scene->getDefaultCamera()->getType(), Camera::Type::PERSPECTIVE);
    EXPECT_NEAR(scene->getDefaultCamera()->getPosition3D().z, 240 / 1.1566f, 1e-3);
}

TEST_F(DirectorProjectionTest, MatrixStacksOnlyActOnTheProjectionStack)
{
    Director* director = directorWithWindow(320, 240);
    director->setProjection(Director::Projection::_2D);
    using Type = Director::MATRIX_STACK_TYPE;
    const Mat4 projection = director->getMatrix(Type::MATRIX_STACK_PROJECTION);
    Mat4 scale;
    Mat4::createScale(2, 2, 2, &scale);
    director->multiplyMatrix(Type::MATRIX_STACK_MODELVIEW, scale);
    director->pushMatrix(Type::MATRIX_STACK_TEXTURE);
    EXPECT_EQ(director->getMatrix(Type::MATRIX_STACK_PROJECTION), projection);
    EXPECT_TRUE(director->getMatrix(Type::MATRIX_STACK_MODELVIEW).isIdentity());

    director->pushMatrix(Type::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(Type::MATRIX_STACK_PROJECTION);
    EXPECT_TRUE(director->getMatrix(Type::MATRIX_STACK_PROJECTION).isIdentity());
    director->popMatrix(Type::MATRIX_STACK_PROJECTION);
    director->popMatrix(Type::MATRIX_STACK_PROJECTION); // the bottom matrix stays
    EXPECT_EQ(director->getMatrix(Type::MATRIX_STACK_PROJECTION), projection);
}

} // namespace
} // namespace kiln::test
