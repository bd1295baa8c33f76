// Sprite frames: pixels and points under a content scale factor, clones, lazily loaded
// textures of named frames.
#include "SpriteTestSupport.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/RefPtr.h"

#include <cmath>

namespace kiln::test {
namespace {

class SpriteFrameTest : public EngineTest { };

TEST_F(SpriteFrameTest, PixelFormStoresPointsDividedByTheContentScale)
{
    Director::getInstance()->setContentScaleFactor(2);
    SpriteFrame* frame
        = SpriteFrame::createWithTexture(nullptr, Rect(10, 20, 30, 40), true, Vec2(4, -6), Size(60, 80));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(10, 20, 30, 40)));
    EXPECT_TRUE(frame->getRect().equals(Rect(5, 10, 15, 20)));
    EXPECT_TRUE(frame->getOffset().equals(Vec2(2, -3)));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(Vec2(4, -6)));
    EXPECT_TRUE(frame->getOriginalSize().equals(Size(30, 40)));
    EXPECT_TRUE(frame->isRotated());
    EXPECT_FALSE(frame->hasAnchorPoint());
    EXPECT_FALSE(frame->hasPolygonInfo());
    EXPECT_EQ(frame->getTexture(), nullptr);

    // The points form goes the other way and takes the whole rect as untrimmed size.
    SpriteFrame* points = SpriteFrame::createWithTexture(nullptr, Rect(1, 2, 3, 4));
    EXPECT_TRUE(points->getRectInPixels().equals(Rect(2, 4, 6, 8)));
    EXPECT_TRUE(points->getOriginalSizeInPixels().equals(Size(6, 8)));
    EXPECT_FALSE(points->isRotated());

    points->setOffset(Vec2(1.5f, 2));
    EXPECT_TRUE(points->getOffsetInPixels().equals(Vec2(3, 4)));
}

TEST_F(SpriteFrameTest, CloneCopiesGeometryAndPolygonButNotAnchorOrFileName)
{
    SpriteFrame* frame
        = SpriteFrame::createWithTexture(nullptr, Rect(1, 2, 3, 4), false, Vec2(5, 6), Size(7, 8));
    frame->setAnchorPoint(Vec2(0.25f, 0.75f));
    EXPECT_TRUE(frame->hasAnchorPoint());
    V3F_C4B_T2F vertex;
    vertex.vertices = Vec3(9, 9, 0);
    PolygonInfo polygon;
    polygon.setTriangles({ vertex, vertex, vertex }, { 0, 1, 2 });
    frame->setPolygonInfo(polygon);
    EXPECT_NE(frame->getPolygonInfo().triangles.verts, polygon.triangles.verts);

    SpriteFrame* copy = frame->clone();
    ASSERT_NE(copy, frame);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(Vec2(5, 6)));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(Size(7, 8)));
    EXPECT_FALSE(copy->hasAnchorPoint());
    ASSERT_TRUE(copy->hasPolygonInfo());
    EXPECT_NE(copy->getPolygonInfo().triangles.verts, frame->getPolygonInfo().triangles.verts);
    EXPECT_EQ(copy->getPolygonInfo().triangles.verts[2].vertices, Vec3(9, 9, 0));
}

class SpriteFrameGlTest : public SpriteSceneTest { };

TEST_F(SpriteFrameGlTest, NamedFrameLoadsItsTextureOnEachRequestAndHoldsAGivenOne)
{
    const std::string path = writePng("frame.png", 8, 4, [](int, int) { return Rgba { 1, 2, 3, 255 }; });
    SpriteFrame* named = SpriteFrame::create(path, Rect(0, 0, 8, 4));
    EXPECT_EQ(named->getTextureFilename(), path);
    Texture2D* texture = named->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, director->getTextureCache()->getTextureForKey(path));
    const int before = texture->getReferenceCount();
    EXPECT_EQ(named->getTexture(), texture);
    EXPECT_EQ(texture->getReferenceCount(), before) << "a named frame does not keep its texture";

    SpriteFrame* missing = SpriteFrame::create(dir.file("none.png"), Rect(0, 0, 8, 4));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getTextureFilename().empty());
    EXPECT_TRUE(missing->getRect().equals(Rect::ZERO));

    {
        RefPtr<SpriteFrame> held(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 4)));
        EXPECT_EQ(texture->getReferenceCount(), before + 1);
    }
    drainPool();
    EXPECT_EQ(texture->getReferenceCount(), before);
}

} // namespace
} // namespace kiln::test
