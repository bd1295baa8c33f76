// The Flash skeleton runtime on a running director, over an atlas page and packs
// written by the fixture builder: timing and events, segments, tweens, layers that end
// early, visibility, parts and the single draw command.
#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/skeleton/KLFileStream.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/Texture2D.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashGeometryBuffer.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashParserAnimationBin.h"
#include "ostrel/skeleton/FlashPartNode.h"
#include "ostrel/skeleton/FlashSkeleton.h"
#include "ostrel/skeleton/FlashXMLAtlasParser.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ostrel::skeleton;
using namespace brimvale::test::skeleton;
using kiln::extension::skeleton::hashName;

PackKeyframe key(uint32_t start, uint32_t duration, std::vector<PackElement> elements, bool tweened = false)
{
    return { start, duration, tweened ? 1u : 0u, 0xffffffff, "", std::move(elements) };
}

class FlashRuntime : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        std::vector<uint8_t> pixels(64 * 32 * 4, 255);
        brimvale::test::writeFile(
            dir.path() / "page.png", kiln_test::encodePng(64, 32, PNG_COLOR_TYPE_RGBA, pixels));
        FlashXMLAtlasParser parser(1.f);
        const std::string xml = writeXmlAtlas(dir.file("page.png"), { { "wing", 0, 0, 16, 16 } }, "page");
        kiln::extension::skeleton::KLFileStream stream;
        ASSERT_TRUE(stream.openMemory(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()));
        ASSERT_TRUE(parser.parse(stream));
        atlas = parser.getAtlas("page");
        ASSERT_NE(atlas, nullptr);
        atlas->retain();
    }
    void TearDown() override
    {
        if (scene)
            scene->removeAllChildren();
        if (store)
            store->release();
        if (atlas)
            atlas->release();
        GlDirectorFixture::TearDown();
    }

    FlashSkeleton* load(const Pack& pack)
    {
        store = new FlashPackAnimationsData();
        FlashParserAnimationBin parser(std::make_shared<FlashContainerBezierCurve>(), 2.f);
        parser.setStore(store);
        const std::string bytes = writePack(pack);
        kiln::extension::skeleton::KLFileStream stream;
        EXPECT_TRUE(stream.openMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(parser.parse(stream));
        FlashSkeleton* skeleton = FlashSkeleton::create(atlas, store, "page");
        EXPECT_NE(skeleton, nullptr);
        skeleton->setEventCallback([this](const FlashEvent& e) { events.push_back(e); });
        scene->addChild(skeleton);
        return skeleton;
    }

    int count(FlashEvent::Type type) const
    {
        return static_cast<int>(std::count_if(
            events.begin(), events.end(), [type](const FlashEvent& e) { return e.type == type; }));
    }

    static Pack single(const std::string& name, uint32_t frames,
        std::vector<PackElement> elements = { { hashName("wing") } })
    {
        Pack pack;
        pack.animations = { { hashName(name), { { frames, { key(0, frames, std::move(elements)) } } } } };
        pack.roots = { hashName(name) };
        return pack;
    }

    brimvale::test::TempDir dir;
    kiln::Scene* scene = nullptr;
    FlashAtlasInfo* atlas = nullptr;
    FlashPackAnimationsData* store = nullptr;
    std::vector<FlashEvent> events;
};

TEST_F(FlashRuntime, WalkLoopEvents)
{
    FlashSkeleton* skeleton = load(single("walk", 24));
    for (float scale : { 1.f, 2.f }) {
        events.clear();
        skeleton->setTimeScale(scale);
        skeleton->playFrom("walk", true, 0);
        ASSERT_EQ(count(FlashEvent::Start), 1);
        std::vector<float> loopTimes;
        float clock = 0.f;
        const float step = 1.f / 60;
        for (int i = 0; i < 150; ++i) { // 2.5 s
            const size_t before = events.size();
            skeleton->update(step);
            clock += step;
            for (size_t e = before; e < events.size(); ++e)
                if (events[e].type == FlashEvent::Loop)
                    loopTimes.push_back(clock);
        }
        const float period = 0.8f / scale;
        ASSERT_EQ(loopTimes.size(), static_cast<size_t>(2.5f / period)) << scale;
        for (size_t k = 0; k < loopTimes.size(); ++k)
            EXPECT_NEAR(loopTimes[k], period * static_cast<float>(k + 1), step + 1e-4f) << scale;
    }
}

TEST_F(FlashRuntime, SegmentStartsAtItsFrameAndEndsAfterItsLength)
{
    FlashSkeleton* skeleton = load(single("attack", 40));
    skeleton->playSegment("attack", 15, 30); // 0.5 s to 1.0 s
    EXPECT_EQ(skeleton->getStartFrame(), 14u);
    EXPECT_NEAR(skeleton->getDuration(), 16.f / 30.f, 1e-5f);
    float clock = 0.f;
    while (skeleton->isPlaying() && clock < 2.f) {
        skeleton->update(1.f / 120);
        clock += 1.f / 120;
    }
    EXPECT_EQ(count(FlashEvent::End), 1);
    EXPECT_NEAR(clock, 16.f / 30.f, 1.f / 120 + 1e-4f);
    EXPECT_FALSE(skeleton->hasAnimation("missing"));
    skeleton->play("missing", 0, false, 0.f);
    EXPECT_FALSE(skeleton->isPlaying());
}

TEST_F(FlashRuntime, LongStepWrapsSeveralTimes)
{
    FlashSkeleton* skeleton = load(single("idle", 30));
    skeleton->playFrom("idle", true, 0);
    skeleton->setElapsed(0.5f);
    events.clear();
    skeleton->update(3.f);
    EXPECT_EQ(count(FlashEvent::Loop), 3);
    EXPECT_NEAR(skeleton->getElapsed(), 0.5f, 1e-4f);
    // A step far too long to count down still ends, inside the animation.
    skeleton->update(1e30f);
    EXPECT_GE(skeleton->getElapsed(), 0.f);
    EXPECT_LE(skeleton->getElapsed(), skeleton->getDuration());
}

TEST_F(FlashRuntime, SkewTweensTheShortWayAndPartsFollowContainers)
{
    PackElement from { hashName("hand") };
    from.skewX = 350.f;
    from.skewY = 350.f;
    from.x = from.pivotX = 20.f; // pivot on the transformation point: no local pivot
    PackElement to = from;
    to.skewX = 10.f;
    to.skewY = 10.f;
    to.x = to.pivotX = 40.f;
    Pack pack;
    pack.animations = { { hashName("wave"),
        { { 30,
            { key(0, 10, { from }, true), key(10, 10, { to }),
                key(20, 10, { { hashName("wing") } }) } } } } };
    pack.roots = { hashName("wave") };
    pack.containers = { hashName("hand") };
    FlashSkeleton* skeleton = load(pack);
    skeleton->playFrom("wave", false, 0);
    skeleton->update(5.f / 30); // halfway through the tween
    FlashPartNode* hand = skeleton->getPart(hashName("hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParent(), skeleton);
    ASSERT_EQ(count(FlashEvent::PartAttached), 1);
    // Through 0 degrees: cosine 1, not -1 as through 180.
    EXPECT_NEAR(hand->getAffine()[0], 1.f, 1e-4f);
    EXPECT_NEAR(hand->getAffine()[3], 1.f, 1e-4f);
    EXPECT_NEAR(hand->getAffine()[4], 15.f, 1e-3f); // x halfway from 10 to 20 (pack halves positions)

    skeleton->update(15.f / 30); // frame 20: the container is gone
    EXPECT_EQ(count(FlashEvent::PartDetached), 1);
    EXPECT_EQ(hand->getParent(), nullptr);
}

TEST_F(FlashRuntime, LayerEndingEarlyShowsNothingAfterItsEnd)
{
    Pack pack;
    PackLayer early { 10, { key(0, 5, { { hashName("wing") } }), key(5, 5, { { hashName("wing") } }) } };
    PackLayer single { 10, { key(0, 10, { { hashName("wing") } }) } };
    PackLayer longest { 20, { key(0, 20, {}) } };
    pack.animations = { { hashName("fly"), { early, single, longest } } };
    pack.roots = { hashName("fly") };
    FlashSkeleton* skeleton = load(pack);
    skeleton->playFrom("fly", false, 0);
    skeleton->update(3.f / 30);
    EXPECT_EQ(skeleton->getGeometry()->getVertexCount(), 8u);
    skeleton->update(9.f / 30); // frame 12
    EXPECT_EQ(skeleton->getGeometry()->getVertexCount(), 4u);
}

TEST_F(FlashRuntime, HiddenSkeletonHoldsStillWhenAskedTo)
{
    FlashSkeleton* skeleton = load(single("walk", 24));
    skeleton->setUpdateOnlyWhenVisible(true);
    skeleton->playFrom("walk", true, 0);
    skeleton->update(0.1f);
    skeleton->setVisible(false);
    skeleton->update(0.2f);
    EXPECT_NEAR(skeleton->getElapsed(), 0.1f, 1e-5f);
    skeleton->setVisible(true);
    skeleton->update(0.2f);
    EXPECT_NEAR(skeleton->getElapsed(), 0.3f, 1e-5f);
}

TEST_F(FlashRuntime, EveryImageIsDrawnWithOneCommand)
{
    FlashSkeleton* skeleton = load(single("walk", 24,
        { { hashName("wing") }, { hashName("wing"), 0, 0, 0, 40, 0 },
            { hashName("wing"), 0, 0, 0, 80, 0 } }));
    skeleton->setPosition(kiln::Vec2(100, 100));
    skeleton->playFrom("walk", true, 0);
    skeleton->update(1.f / 60);
    EXPECT_EQ(skeleton->getGeometry()->getVertexCount(), 12u);
    const int before = skeleton->getGeometry()->getCommandsIssued();
    frame(1.f / 60);
    frame(1.f / 60);
    EXPECT_EQ(skeleton->getGeometry()->getCommandsIssued() - before, 2);
}

TEST_F(FlashRuntime, PausedSkeletonRebuildsItsFrameOnColourChange)
{
    FlashSkeleton* skeleton = load(single("walk", 24));
    skeleton->playFrom("walk", true, 0);
    skeleton->update(1.f / 30);
    ASSERT_EQ(skeleton->getGeometry()->getVertexCount(), 4u);
    skeleton->setPaused(true);
    skeleton->setColor(kiln::Color3B(255, 0, 0));
    for (const auto& vertex : skeleton->getGeometry()->getVertices()) {
        EXPECT_EQ(vertex.colors.r, 255);
        EXPECT_EQ(vertex.colors.g, 0);
        EXPECT_EQ(vertex.colors.b, 0);
    }
    // A playing skeleton takes the colour at its next update.
    skeleton->setPaused(false);
    skeleton->setColor(kiln::Color3B(0, 0, 255));
    EXPECT_EQ(skeleton->getGeometry()->getVertices()[0].colors.r, 255);
    skeleton->update(1.f / 30);
    EXPECT_EQ(skeleton->getGeometry()->getVertices()[0].colors.b, 255);
    EXPECT_EQ(skeleton->getGeometry()->getVertices()[0].colors.r, 0);
}

TEST_F(FlashRuntime, BoundingBoxIsTheDrawnContentInTheParent)
{
    FlashSkeleton* skeleton = load(single("walk", 24));
    skeleton->setPosition(kiln::Vec2(100, 50));
    skeleton->setScale(2.f);
    skeleton->playFrom("walk", true, 0);
    skeleton->update(1.f / 30);
    const kiln::Rect content = skeleton->getGeometry()->getBoundingBoxOfContent();
    ASSERT_GT(content.size.width, 0.f);
    const kiln::Rect box = skeleton->getBoundingBox();
    EXPECT_NEAR(box.size.width, content.size.width * 2.f, 1e-3f);
    EXPECT_NEAR(box.size.height, content.size.height * 2.f, 1e-3f);
    EXPECT_NEAR(box.origin.x, 100.f + content.origin.x * 2.f, 1e-3f);
    EXPECT_NEAR(box.origin.y, 50.f + content.origin.y * 2.f, 1e-3f);
}

TEST_F(FlashRuntime, OwnTimelineAnimationFiresTheLabelsItSkipsWhenItWraps)
{
    // "clip" runs on its own 10-frame timeline inside "main", beside an image (so that
    // "main" is not played as the clip itself).
    PackElement clip { hashName("clip") };
    clip.symbolCode = 1;
    Pack pack;
    pack.animations = { { hashName("main"), { { 60, { key(0, 60, { clip, { hashName("wing") } }) } } } },
        { hashName("clip"),
            { { 10,
                { { 0, 4, 0, 0xffffffff, "a", { { hashName("wing") } } },
                    { 4, 3, 0, 0xffffffff, "b", { { hashName("wing") } } },
                    { 7, 3, 0, 0xffffffff, "c", { { hashName("wing") } } } } } } } };
    pack.roots = { hashName("main") };
    FlashSkeleton* skeleton = load(pack);
    skeleton->playFrom("main", true, 0);
    const auto labels = [this] {
        std::string names;
        for (const auto& e : events)
            if (e.type == FlashEvent::Label)
                names += e.name + (e.topLevel ? "!" : "");
        return names;
    };
    skeleton->update(1.f / 30);
    EXPECT_EQ(labels(), "a");
    skeleton->update(10.f / 30); // past the clip's end: "b" and "c" were skipped
    EXPECT_EQ(labels(), "abca");
    skeleton->update(25.f / 30); // from frame 1 to 26: the rest, a whole pass, then 6 frames
    EXPECT_EQ(labels(), "abcabcabcab");
}

TEST_F(FlashRuntime, TextureAndBlendingFollowTheAtlas)
{
    FlashSkeleton* skeleton = load(single("walk", 24));
    ASSERT_NE(skeleton->getTexture(), nullptr);
    EXPECT_EQ(skeleton->getTexture(), atlas->getTexture());
    const bool premultiplied = skeleton->getTexture()->hasPremultipliedAlpha();
    EXPECT_EQ(skeleton->isOpacityModifyRGB(), premultiplied);
    EXPECT_EQ(skeleton->getBlendFunc().src, premultiplied ? 1u : 770u);
    skeleton->setBlendFunc(kiln::BlendFunc::ADDITIVE);
    EXPECT_EQ(skeleton->getGeometry()->getBlendFunc().dst, kiln::BlendFunc::ADDITIVE.dst);
}

} // namespace
