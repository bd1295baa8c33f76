#include "NodesTestSupport.h"

#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

#include <string>
#include <vector>

using namespace kiln;
using kiln::test::NodesTest;
using kiln::test::Rgba;

namespace {

// A 40x40 timer centred in the window: it covers x 140..180, y 100..140.
class ProgressTimerTest : public NodesTest {
protected:
    ProgressTimer* timer()
    {
        if (redPath.empty())
            redPath = writePng("red.png", 40, 40, [](int, int) { return Rgba { 255, 0, 0, 255 }; });
        ProgressTimer* t = ProgressTimer::create(Sprite::create(redPath));
        t->setPosition(160, 120);
        scene->addChild(t);
        return t;
    }
    // Which quadrants of the timer show the sprite: bottom left, bottom right, top left, top right.
    std::vector<bool> quadrants()
    {
        frame(0);
        std::vector<bool> shown;
        for (auto [x, y] : { std::pair { 150, 110 }, { 170, 110 }, { 150, 130 }, { 170, 130 } })
            shown.push_back(pixel(x, y) == red);
        return shown;
    }
    std::vector<Vec2> positions(const ProgressTimer* t)
    {
        std::vector<Vec2> out;
        for (int i = 0; i < t->getVertexCount(); ++i)
            out.push_back(t->getVertexData()[i].vertices);
        return out;
    }

    std::string redPath;
};

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock)
{
    ProgressTimer* t = timer();
    EXPECT_EQ(t->getType(), ProgressTimer::RADIAL);
    EXPECT_EQ(t->getMidpoint(), Vec2(0.5f, 0.5f));

    t->setPercentage(25);
    // Midpoint, twelve o'clock, the top-right corner, the hit on the right edge.
    const std::vector<Vec2> fan = positions(t);
    ASSERT_EQ(fan.size(), 4u);
    const std::vector<Vec2> expected = { { 20, 20 }, { 20, 40 }, { 40, 40 }, { 40, 20 } };
    for (size_t i = 0; i < fan.size(); ++i) {
        EXPECT_NEAR(fan[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(fan[i].y, expected[i].y, 1e-3) << i;
    }
    EXPECT_EQ(quadrants(), (std::vector<bool> { false, false, false, true }));

    t->setPercentage(75);
    EXPECT_EQ(quadrants(), (std::vector<bool> { true, true, false, true }));

    t->setPercentage(100);
    EXPECT_EQ(t->getVertexCount(), 7);
    EXPECT_EQ(quadrants(), (std::vector<bool> { true, true, true, true }));
    EXPECT_EQ(pixel(141, 101), red);
    EXPECT_EQ(pixel(178, 138), red);

    t->setPercentage(0);
    EXPECT_EQ(t->getVertexCount(), 3);
    EXPECT_EQ(quadrants(), (std::vector<bool> { false, false, false, false }));
}

TEST_F(ProgressTimerTest, ReversedRadialSweepsCounterClockwise)
{
    ProgressTimer* t = timer();
    t->setReverseDirection(true);
    t->setPercentage(25);
    EXPECT_EQ(quadrants(), (std::vector<bool> { false, false, true, false }));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndRebuildsOnlyOnChange)
{
    ProgressTimer* t = timer();
    const int start = t->getRebuildCount();
    t->setPercentage(-5);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    t->setPercentage(150);
    EXPECT_EQ(t->getPercentage(), 100.0f);
    const int afterTwo = t->getRebuildCount();
    EXPECT_EQ(afterTwo, start + 2);
    t->setPercentage(40);
    t->setPercentage(40);
    EXPECT_EQ(t->getRebuildCount(), afterTwo + 1);
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongTheChosenAxes)
{
    struct Case {
        const char* name;
        Vec2 midpoint;
        Vec2 rate;
        bool reverse;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        { "from the left edge", { 0, 0.5f }, { 1, 0 }, false, { true, false, true, false } },
        { "from the right edge", { 1, 0.5f }, { 1, 0 }, false, { false, true, false, true } },
        { "from the bottom", { 0.5f, 0 }, { 0, 1 }, false, { true, true, false, false } },
        { "outer part of a left bar", { 0, 0.5f }, { 1, 0 }, true, { false, true, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = timer();
        t->setType(ProgressTimer::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setReverseDirection(c.reverse);
        t->setPercentage(50);
        EXPECT_EQ(t->getVertexCount(), c.reverse ? 8 : 4);
        EXPECT_EQ(quadrants(), c.shown);
        t->removeFromParent();
    }
}

TEST_F(ProgressTimerTest, ChangingTypeOrDirectionDrawsNothingUntilTheNextChange)
{
    ProgressTimer* t = timer();
    t->setPercentage(100);
    ASSERT_EQ(t->getVertexCount(), 7);
    t->setType(ProgressTimer::BAR);
    EXPECT_EQ(t->getVertexCount(), 0);
    EXPECT_EQ(t->getVertexData(), nullptr);
    EXPECT_EQ(quadrants(), (std::vector<bool> { false, false, false, false }));
    t->setPercentage(99);
    EXPECT_EQ(t->getVertexCount(), 4);
    t->setReverseDirection(true);
    EXPECT_EQ(t->getVertexCount(), 0);
    t->setPercentage(100);
    EXPECT_EQ(t->getVertexCount(), 8);
}

TEST_F(ProgressTimerTest, OpacityAndColourGoToTheSpriteAndTheVertices)
{
    ProgressTimer* t = timer();
    t->setPercentage(100);
    t->setOpacity(128);
    EXPECT_EQ(t->getSprite()->getOpacity(), 128);
    EXPECT_EQ(t->getOpacity(), 128);
    EXPECT_EQ(t->getVertexData()[0].colors, t->getSprite()->getQuad().tl.colors);
    t->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(t->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(t->getVertexData()[3].colors, t->getSprite()->getQuad().tl.colors);
}

TEST_F(ProgressTimerTest, SpriteWithoutTextureDrawsNothing)
{
    Sprite* bare = Sprite::create();
    bare->setTexture(static_cast<Texture2D*>(nullptr));
    ProgressTimer* t = ProgressTimer::create(bare);
    t->setPosition(160, 120);
    scene->addChild(t);
    t->setPercentage(100);
    EXPECT_EQ(quadrants(), (std::vector<bool> { false, false, false, false }));
    EXPECT_EQ(pixel(160, 120), black);
}

} // namespace
