// kiln::RenderTexture: sizes and viewport, drawing into the framebuffer and reading it
// back, the flipped sprite that shows the result, clearing and auto-draw.
#include "kiln/2d/RenderTexture.h"
#include "SpriteSheetTestSupport.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln::test {
namespace {

using Pixel = std::array<int, 4>;
const Pixel kRed { 255, 0, 0, 255 };
const Pixel kBlue { 0, 0, 255, 255 };
const Pixel kNone { 0, 0, 0, 0 };
const Pixel kBlack { 0, 0, 0, 255 };

class RenderTextureTest : public SpriteSheetTest {
protected:
    void SetUp() override
    {
        SpriteSheetTest::SetUp();
        Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
        write("red.png", solidPng(10, 10, 255, 0, 0));
        write("blue.png", solidPng(10, 10, 0, 0, 255));
    }
    void TearDown() override
    {
        Configuration::getInstance()->setValue("gl.supports_NPOT", Value(true));
        SpriteSheetTest::TearDown();
    }

    // A pixel of the render texture's own framebuffer.
    static Pixel fboPixel(RenderTexture* target, int x, int y)
    {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
        const Pixel result = pixel(x, y);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return result;
    }

    // Runs one frame of a scene holding `nodes`.
    void frameWith(std::initializer_list<Node*> nodes)
    {
        Scene* scene = Scene::create();
        for (Node* node : nodes)
            scene->addChild(node);
        Director::getInstance()->replaceScene(scene);
        frame();
    }
};

TEST_F(RenderTextureTest, ViewportFollowsContentScaleAndTextureRoundsToPowersOfTwoWithoutNpot)
{
    Director::getInstance()->setContentScaleFactor(2);
    RenderTexture* npot = RenderTexture::create(100, 50);
    ASSERT_NE(npot, nullptr);
    EXPECT_EQ(npot->getFullViewport(), Rect(0, 0, 200, 100));
    EXPECT_EQ(npot->getFullRect(), Rect(0, 0, 100, 50));
    EXPECT_EQ(npot->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(npot->getTexture()->getPixelsHigh(), 100);

    Configuration::getInstance()->setValue("gl.supports_NPOT", Value(false));
    RenderTexture* pot = RenderTexture::create(100, 50);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getFullViewport(), Rect(0, 0, 200, 100));
    EXPECT_EQ(pot->getTexture()->getPixelsWide(), 256);
    EXPECT_EQ(pot->getTexture()->getPixelsHigh(), 128);

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, CapturesNodesAtTheirOwnPositionsAndShowsThemUpright)
{
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getSprite()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(target->getSprite()->isFlippedY());
    target->setAnchorPoint(Vec2::ZERO);
    target->getSprite()->setAnchorPoint(Vec2::ZERO);
    target->setPosition(200, 100);

    // Red low in the texture, blue above it: the capture starts from the identity matrix,
    // whatever the render texture's own position.
    Sprite* red = Sprite::create("red.png");
    Sprite* blue = Sprite::create("blue.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    red->setPosition(15, 15);
    blue->setPosition(15, 45);
    target->begin();
    red->visit();
    blue->visit();
    target->end();
    frameWith({ target });

    // Framebuffer rows are bottom-up: y 15 is the red sprite.
    EXPECT_EQ(fboPixel(target, 15, 15), kRed);
    EXPECT_EQ(fboPixel(target, 15, 45), kBlue);
    EXPECT_EQ(fboPixel(target, 40, 15), kNone);
    // On screen the flipped sprite shows the content upright at the node's place.
    EXPECT_EQ(pixel(215, 115), kRed);
    EXPECT_EQ(pixel(215, 145), kBlue);
    EXPECT_EQ(pixel(240, 115), kBlack);
    // Nothing of the capture reached the window at the captured positions.
    EXPECT_EQ(pixel(15, 15), kBlack);
}

TEST_F(RenderTextureTest, OneOutlivingTheDirectorNeitherRevivesItNorSpoilsTheNextOne)
{
    RenderTexture* old = RenderTexture::create(32, 32);
    ASSERT_NE(old, nullptr);
    old->retain();
    drainPool();
    Director::destroyInstance();
    old->release();
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr) << "a group command created a director";

    // The next director's renderer hands out only its own queues.
    startDirector();
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    RenderTexture* target = RenderTexture::create(32, 32);
    ASSERT_NE(target, nullptr);
    Sprite* red = Sprite::create(dir.file("red.png"));
    ASSERT_NE(red, nullptr);
    red->setPosition(10, 10);
    target->begin();
    red->visit();
    target->end();
    frameWith({ target });
    EXPECT_EQ(fboPixel(target, 10, 10), kRed);
}

TEST_F(RenderTextureTest, BeginWithClearClearsColourOnlyAndRestoresTheClearValues)
{
    RenderTexture* target
        = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_NE(target, nullptr);
    frameWith({});

    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClearDepth(0.5);
    // Depth first gets a known value, then a colour-only clear must leave it alone.
    target->beginWithClear(0, 0, 0, 0, 0.25f);
    target->end();
    Director::getInstance()->getRenderer()->render();
    target->beginWithClear(0, 1, 0, 1);
    target->end();
    Director::getInstance()->getRenderer()->render();

    EXPECT_EQ(fboPixel(target, 5, 5), (Pixel { 0, 255, 0, 255 }));
    GLfloat color[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
    EXPECT_FLOAT_EQ(color[0], 0.1f);
    EXPECT_FLOAT_EQ(color[3], 0.4f);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_FLOAT_EQ(depth, 0.5f);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
    GLfloat stored = 0;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    EXPECT_NEAR(stored, 0.25f, 1e-3);
    EXPECT_EQ(target->getClearFlags(), GLbitfield(GL_COLOR_BUFFER_BIT));
}

TEST_F(RenderTextureTest, AutoDrawRendersChildrenIntoTheTextureNotOnScreen)
{
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    target->setAutoDraw(true);
    target->setClearFlags(GL_COLOR_BUFFER_BIT);
    target->setAnchorPoint(Vec2::ZERO);
    target->getSprite()->setAnchorPoint(Vec2::ZERO);
    Sprite* red = Sprite::create("red.png");
    red->setPosition(20, 20);
    target->addChild(red);
    frameWith({ target });
    EXPECT_EQ(fboPixel(target, 20, 20), kRed);
    // The sprite is queued before the capture: it shows the previous frame's content.
    frame();
    EXPECT_EQ(pixel(20, 20), kRed);

    // With the showing sprite hidden nothing reaches the window: the child is only in
    // the texture.
    target->getSprite()->setVisible(false);
    frame();
    EXPECT_EQ(fboPixel(target, 20, 20), kRed);
    EXPECT_EQ(pixel(20, 20), kBlack);
}

} // namespace
} // namespace kiln::test
