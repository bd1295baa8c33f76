// Default cameras for the two projections, projection of points, and camera order.
#include "kiln/renderer/Camera.h"
#include "SizedGLView.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

class CameraTest : public EngineTest {
protected:
    Director* directorWithWindow(float width, float height, Director::Projection projection)
    {
        Director* director = Director::getInstance();
        SizedGLView* view = SizedGLView::create(width, height);
        director->setOpenGLView(view);
        director->setProjection(projection);
        return director;
    }
};

TEST_F(CameraTest, Default2DCameraMapsTheWindowCorners)
{
    directorWithWindow(960, 640, Director::Projection::_2D);
    Camera* camera = Camera::create();
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    const Vec2 bottomLeft = camera->projectGL(Vec3(0, 0, 0));
    const Vec2 topRight = camera->projectGL(Vec3(960, 640, 0));
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
    EXPECT_NEAR(topRight.x, 960, 1e-3);
    EXPECT_NEAR(topRight.y, 640, 1e-3);
    // Depth range -1024..1024: z = 1024 maps to the far end of clip space.
    const Vec4 far = camera->getViewProjectionMatrix().transformVector(Vec4(0, 0, -1024, 1));
    EXPECT_NEAR(far.z, 1.0f, 1e-5);

    const Vec3 back = camera->unprojectGL(Vec3(480, 320, 0.5f));
    EXPECT_NEAR(back.x, 480, 1e-3);
    EXPECT_NEAR(back.y, 320, 1e-3);
}

TEST_F(CameraTest, Default3DCameraStandsAboveTheCentre)
{
    directorWithWindow(960, 640, Director::Projection::_3D);
    Camera* camera = Camera::create();
    EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
    const Vec3 position = camera->getPosition3D();
    EXPECT_FLOAT_EQ(position.x, 480);
    EXPECT_FLOAT_EQ(position.y, 320);
    EXPECT_NEAR(position.z, 640 / 1.1566f, 1e-3);
    EXPECT_NEAR(position.z, 553.35f, 0.01f);

    const Vec2 centre = camera->projectGL(Vec3(480, 320, 0));
    EXPECT_NEAR(centre.x, 480, 1e-2);
    EXPECT_NEAR(centre.y, 320, 1e-2);
    // Near the edges the z = 0 plane lands within a pixel of the 2D mapping.
    const Vec2 corner = camera->projectGL(Vec3(960, 640, 0));
    EXPECT_NEAR(corner.x, 960, 1.5);
    EXPECT_NEAR(corner.y, 640, 1.5);

    // The view-projection equals the director's 3D projection.
    const Mat4& projection
        = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4& viewProjection = camera->getViewProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(viewProjection.m[i], projection.m[i], 1e-4) << i;
}

TEST_F(CameraTest, DepthOrdersCamerasAndUnchangedDepthKeepsTheOrder)
{
    directorWithWindow(320, 240, Director::Projection::_2D);
    Scene* scene = Scene::create();
    Camera* front = Camera::createOrthographic(320, 240, -1, 1);
    front->setDepth(-5);
    scene->addChild(front);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();

    const std::vector<Camera*>& cameras = scene->getCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], front);
    EXPECT_EQ(cameras[1], scene->getDefaultCamera());
    EXPECT_EQ(front->getRenderOrder(), 127 * 256 - 5);

    front->setDepth(-5); // the same depth does not dirty the order
    front->setDepth(3);
    EXPECT_EQ(scene->getCameras()[1], front);
}

TEST_F(CameraTest, SceneKeepsItsDefaultCameraThroughRemoveAllChildren)
{
    directorWithWindow(320, 240, Director::Projection::_2D);
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    scene->addChild(Node::create());
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(scene->getCameras().size(), 1u);
    EXPECT_EQ(Camera::getDefaultCamera(), scene->getDefaultCamera());
}

} // namespace
} // namespace kiln::test
