// Sprites drawn through the director on a real context: texels read back, flips, the
// white stand-in texture, trimmed and rotated frames, nine slices and stretching.
#include "SpriteTestSupport.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Base64.h"
#include "kiln/renderer/GLProgram.h"

#include <cstdlib>

namespace kiln::test {
namespace {

class SpriteTest : public SpriteSceneTest {
protected:
    // Checks the 32x32 block at (84, 84) against texel(x, y) of the checker image.
    void expectChecker(const std::function<Rgba(int, int)>& expectedTexel)
    {
        const std::vector<Rgba> block = readBlock(84, 84, 32, 32);
        int mismatches = 0;
        for (int row = 0; row < 32; ++row) {
            for (int x = 0; x < 32; ++x) {
                // Screen rows go up; image rows go down.
                const Rgba& got = block[static_cast<size_t>(row * 32 + x)];
                const Rgba want = overBlack(expectedTexel(x, 31 - row));
                if (!near(got, want) && mismatches++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << row << " got " << got[0] << " " << got[1] << " "
                                  << got[2] << " " << got[3];
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
};

TEST_F(SpriteTest, ImageFileIsDrawnCentredOnItsPositionAndFlipsMirrorIt)
{
    const std::string path = writePng("checker.png", 32, 32, checkerTexel);
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    loadTexture(path);
    EXPECT_EQ(sprite->getResourceName(), path);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(32, 32)));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);

    frame();
    expectChecker(checkerTexel);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(pixel(83, 100), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(pixel(116, 100), (Rgba { 0, 0, 0, 255 }));

    sprite->setFlippedX(true);
    frame();
    expectChecker([](int x, int y) { return checkerTexel(31 - x, y); });

    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    frame();
    expectChecker([](int x, int y) { return checkerTexel(x, 31 - y); });
}

TEST_F(SpriteTest, SpriteWithoutTextureShowsTheWhiteStandIn)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    Texture2D* white = director->getTextureCache()->getTextureForKey(Sprite::kWhiteTextureKey);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(sprite->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_TRUE(sprite->getContentSize().equals(Size::ZERO));
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(sprite->isOpacityModifyRGB());

    // Colours are multiplied by the opacity (truncated) on every vertex.
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(128);
    const V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    for (const V3F_C4B_T2F* v : { &quad.bl, &quad.br, &quad.tl, &quad.tr }) {
        EXPECT_EQ(v->colors.r, 100);
        EXPECT_EQ(v->colors.g, 50);
        EXPECT_EQ(v->colors.b, 25);
        EXPECT_EQ(v->colors.a, 128);
    }

    // A second sprite shares the same stand-in; a rect of it draws white.
    Sprite* box = Sprite::createWithTexture(nullptr, Rect(0, 0, 20, 10));
    EXPECT_EQ(box->getTexture(), white);
    box->setPosition(50, 50);
    scene->addChild(box);
    frame();
    EXPECT_EQ(pixel(50, 50), (Rgba { 255, 255, 255, 255 }));
}

TEST_F(SpriteTest, TrimmedFrameOffsetsTheQuadAndFlipsMirrorTheOffset)
{
    SpriteFrame* trimmed
        = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 60, 50), false, Vec2(10, -4), Size(100, 80));
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), trimmed);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(100, 80)));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(30, 11)));
    EXPECT_TRUE(sprite->getQuad().bl.vertices.x == 30 && sprite->getQuad().tr.vertices.y == 61);

    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(10, 19)));
    EXPECT_TRUE(sprite->getQuad().bl.vertices.x == 10 && sprite->getQuad().bl.vertices.y == 19);

    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getSpriteFrame(), trimmed) << "a null frame is ignored";
}

TEST_F(SpriteTest, SpriteOfTextureDescribesItselfWithANewFrameEachTime)
{
    const std::string path = writePng("plain.png", 8, 8, checkerTexel);
    Sprite* sprite = Sprite::createWithTexture(loadTexture(path), Rect(2, 2, 4, 4));
    SpriteFrame* first = sprite->getSpriteFrame();
    SpriteFrame* second = sprite->getSpriteFrame();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->getRect().equals(Rect(2, 2, 4, 4)));
    EXPECT_TRUE(sprite->isFrameDisplayed(first));
}

// A 16x24 picture stored once as is and once turned (as sheet packers store it) must
// show the same pixels.
TEST_F(SpriteTest, RotatedFrameShowsTheSamePixelsAsTheUnrotatedCopy)
{
    const auto picture = [](int x, int y) { return Rgba { x * 15, y * 10, (x * y) % 256, 255 }; };
    // Stored turned: stored (sx, sy) holds picture (sy, 23 - sx); 24 wide, 16 high at x 32.
    const std::string path = writePng("sheet.png", 64, 32, [&](int x, int y) {
        if (x < 16 && y < 24)
            return picture(x, y);
        if (x >= 32 && x < 56 && y < 16)
            return picture(y, 23 - (x - 32));
        return Rgba { 0, 0, 0, 0 };
    });
    Texture2D* texture = loadTexture(path);
    ASSERT_NE(texture, nullptr);
    Sprite* plain = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 16, 24), false, Vec2::ZERO, Size(16, 24)));
    Sprite* turned = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(32, 0, 16, 24), true, Vec2::ZERO, Size(16, 24)));
    plain->setPosition(58, 62);
    turned->setPosition(158, 62);
    scene->addChild(plain);
    scene->addChild(turned);

    for (bool flipped : { false, true }) {
        plain->setFlippedX(flipped);
        turned->setFlippedX(flipped);
        plain->setFlippedY(flipped);
        turned->setFlippedY(flipped);
        frame();
        const std::vector<Rgba> a = readBlock(50, 50, 16, 24);
        const std::vector<Rgba> b = readBlock(150, 50, 16, 24);
        EXPECT_EQ(a, b) << "flipped: " << flipped;
        EXPECT_EQ(a[0], overBlack(picture(flipped ? 15 : 0, flipped ? 0 : 23)));
    }

    // Nine slices cut the turned copy the same way.
    for (Sprite* sprite : { plain, turned }) {
        sprite->setCenterRectNormalized(Rect(0.25f, 0.25f, 0.5f, 0.5f));
        sprite->setContentSize(Size(32, 48));
    }
    frame();
    const std::vector<Rgba> a = readBlock(42, 38, 32, 48);
    EXPECT_EQ(a, readBlock(142, 38, 32, 48));
    EXPECT_EQ(a[0], overBlack(picture(15, 0)));
    EXPECT_EQ(a[47 * 32 + 31], overBlack(picture(0, 23)));
}

TEST_F(SpriteTest, NineSlicesKeepCornersAndStretchTheMiddle)
{
    // 30x30: 10-pixel borders of distinct colours around a green middle.
    const auto texel = [](int x, int y) {
        const int column = x / 10;
        const int row = y / 10;
        if (column == 1 && row == 1)
            return Rgba { 0, 255, 0, 255 };
        return Rgba { 60 * column + 40, 60 * row + 40, 200, 255 };
    };
    const std::string path = writePng("nine.png", 30, 30, texel);
    Sprite* sprite = Sprite::createWithTexture(loadTexture(path));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 10);
    scene->addChild(sprite);

    sprite->setCenterRectNormalized(Rect(0, 0, 1, 1));
    EXPECT_EQ(sprite->getNumberOfSlices(), 1);
    sprite->setCenterRectNormalized(Rect(1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3));
    EXPECT_EQ(sprite->getNumberOfSlices(), 9);
    EXPECT_EQ(sprite->getPolygonInfo().getVertCount(), 36);
    sprite->setContentSize(Size(60, 60));
    EXPECT_NEAR(sprite->getStretchFactor().x, 4.0f, 1e-4);
    frame();
    // Corners keep their 10x10 texels; the middle 40x40 is green.
    EXPECT_EQ(pixel(12, 12), overBlack(texel(0, 29)));
    EXPECT_EQ(pixel(67, 12), overBlack(texel(29, 29)));
    EXPECT_EQ(pixel(12, 67), overBlack(texel(0, 0)));
    EXPECT_EQ(pixel(67, 67), overBlack(texel(29, 0)));
    EXPECT_EQ(pixel(40, 40), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(pixel(19, 40), overBlack(texel(0, 15)));
    EXPECT_EQ(pixel(40, 19), overBlack(texel(15, 29)));
    EXPECT_EQ(pixel(21, 21), (Rgba { 0, 255, 0, 255 }));

    // Smaller than both borders: each border gets half the size, the middle nothing.
    sprite->setContentSize(Size(10, 30));
    EXPECT_FLOAT_EQ(sprite->getStretchFactor().x, 0.0f);
    const V3F_C4B_T2F_Quad* quads
        = reinterpret_cast<const V3F_C4B_T2F_Quad*>(sprite->getPolygonInfo().triangles.verts);
    EXPECT_FLOAT_EQ(quads[0].br.vertices.x, 5.0f);
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 5.0f);
    EXPECT_FLOAT_EQ(quads[2].br.vertices.x, 10.0f);

    // Points form: y measured from the top of the texture rect.
    sprite->setCenterRect(Rect(10, 5, 10, 15));
    const Rect centre = sprite->getCenterRect();
    EXPECT_NEAR(centre.origin.x, 10, 1e-4);
    EXPECT_NEAR(centre.origin.y, 5, 1e-4);
    EXPECT_NEAR(centre.size.width, 10, 1e-4);
    EXPECT_NEAR(centre.size.height, 15, 1e-4);

    // Without stretching: one slice at the untrimmed size, centred in the content size.
    sprite->setContentSize(Size(60, 60));
    sprite->setStretchEnabled(false);
    EXPECT_EQ(sprite->getNumberOfSlices(), 1);
    frame();
    EXPECT_EQ(pixel(24, 24), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(pixel(27, 27), overBlack(texel(1, 28)));
    EXPECT_EQ(pixel(40, 40), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(pixel(56, 56), (Rgba { 0, 0, 0, 255 }));
}

TEST_F(SpriteTest, CentreRectBeforeAnyTextureRectChangesNothing)
{
    Sprite* sprite = Sprite::create();
    sprite->setCenterRect(Rect(1, 1, 1, 1));
    EXPECT_EQ(sprite->getNumberOfSlices(), 1);
    EXPECT_TRUE(sprite->getCenterRectNormalized().equals(Rect(0, 0, 1, 1)));
}

TEST_F(SpriteTest, TrimmedFrameWithoutStretchingKeepsItsOffsetUnscaled)
{
    SpriteFrame* trimmed
        = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 60, 50), false, Vec2(10, -4), Size(100, 80));
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
    sprite->setStretchEnabled(false);
    sprite->setContentSize(Size(200, 160));
    // Image of 100x80 centred at (50, 40), trimmed part offset inside it as before.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(30, 11)));
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, 80.0f);
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.y, 51.0f);

    sprite->setStretchEnabled(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(60, 22)));
}

TEST_F(SpriteTest, VisibilityIsRetestedOnlyWhenTheTransformOrCameraChanged)
{
    const std::string path = writePng("dot.png", 4, 4, checkerTexel);
    Sprite* sprite = Sprite::createWithTexture(loadTexture(path));
    sprite->setPosition(-100, -100);
    scene->addChild(sprite);
    frame();
    EXPECT_TRUE(sprite->isCulled());
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0u);
    frame();
    EXPECT_TRUE(sprite->isCulled());
    sprite->setPosition(100, 100);
    frame();
    EXPECT_FALSE(sprite->isCulled());
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(SpriteTest, SpriteFromBase64PictureUsesAliasFiltering)
{
    const std::string png = kiln_test::encodePng(6, 4, PNG_COLOR_TYPE_RGBA, makePixels(6, 4, checkerTexel));
    char* text = nullptr;
    base64Encode(
        reinterpret_cast<const unsigned char*>(png.data()), static_cast<unsigned int>(png.size()), &text);
    ASSERT_NE(text, nullptr);
    Sprite* sprite = Texture2D::createSpriteFromBase64(text);
    std::free(text);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(6, 4)));
    EXPECT_FALSE(sprite->getTexture()->isAntialiased());
    EXPECT_EQ(sprite->getTexture()->getReferenceCount(), 1) << "only the sprite holds the texture";

    EXPECT_EQ(Texture2D::createSpriteFromBase64("bm90IGEgcGljdHVyZQ=="), nullptr);
    EXPECT_EQ(Texture2D::createSpriteFromBase64(""), nullptr);
    EXPECT_EQ(Texture2D::createSpriteFromBase64(nullptr), nullptr);
}

TEST_F(SpriteTest, FramesComeFromTheSheetAndAnimationCaches)
{
    const std::string png = writePng("sheet.png", 16, 8, checkerTexel);
    const std::string plist = dir.file("sheet.plist");
    brimvale::test::writeFile(plist,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>"
        "<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
        "<key>b.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string>"
        "<key>offset</key><string>{1,0}</string><key>sourceSize</key><string>{10,8}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
    Sprite* sprite = Sprite::createFromPlist(plist, "b.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), director->getTextureCache()->getTextureForKey(png));
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect(8, 0, 8, 8)));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(10, 8)));

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    sprite->setSpriteFrame("a.png");
    EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName("a.png"));
    sprite->setSpriteFrame("");
    EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName("a.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr) << "no default frame loaded";

    Animation* walk = Animation::create();
    walk->addSpriteFrame(frames->getSpriteFrameByName("a.png"));
    walk->addSpriteFrame(frames->getSpriteFrameByName("b.png"));
    AnimationCache::getInstance()->addAnimation(walk, "walk");
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName("b.png"));
    // Unknown names and indices leave the sprite as it is.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("walk", -1);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName("b.png"));
}

} // namespace
} // namespace kiln::test
