// Flash animation packs written by the fixture builder: sections, lenient and strict
// loading, nested animations, element transforms, curve sampling, node counts and
// damaged packs.
#include "kiln/extensions/skeleton/KLFileStream.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashParserAnimationBin.h"
#include "support/FuzzReplay.h"
#include "support/SkeletonFixtureBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

using namespace ostrel::skeleton;
using namespace brimvale::test::skeleton;
using kiln::extension::skeleton::hashName;

// A pack with "walk" (two layers; nests "blink", places a container, an image and an
// aliased image), "blink" (reachable only through walk) and "idle".
Pack dragonPack()
{
    PackElement blink { hashName("blink") };
    blink.symbolCode = 1;
    blink.loopCode = 1;
    PackElement box { hashName("box") };
    box.loopCode = 2;
    box.symbolCode = 2;
    PackElement wing { hashName("wing"), 7, 10.f, 20.f, 30.f, 50.f };
    PackElement wingCopy { hashName("wing_copy") };

    PackKeyframe first { 0, 9, 1, 0, "go", { blink, box, wing } };
    PackKeyframe second { 9, 30, 1, 0, "", { wingCopy } };
    PackKeyframe single { 39, 1, 1, 0, "", { wing } };
    PackLayer body { 40, { first, second, single } };
    PackLayer empty { 40, {} };
    PackLayer shadow { 24, { { 0, 24, 0, 0xffffffff, "", { wing, wing } } } };

    PackAnimation walk { hashName("walk"), { body, empty, shadow } };
    PackAnimation blinkAnim { hashName("blink"), { { 4, { { 0, 4, 0, 1, "", { wing } } } } } };
    PackAnimation idle { hashName("idle"), { { 10, { { 0, 10, 0, 5, "", { wing } } } } } };

    Pack pack;
    pack.animations = { walk, blinkAnim, idle };
    pack.roots = { hashName("walk"), hashName("missing") };
    pack.containers = { hashName("box") };
    pack.curves = { { { 0, 0 }, { 0.25f, 0.5f }, { 0.75f, 1.f }, { 1, 1 } }, {} };
    return pack;
}

struct PackRead {
    explicit PackRead(std::shared_ptr<FlashContainerBezierCurve> curves = nullptr)
        : parser(curves ? curves : std::make_shared<FlashContainerBezierCurve>(), 2.f)
    {
        store = new FlashPackAnimationsData();
        parser.setStore(store);
    }
    ~PackRead() { store->release(); }
    PackRead(const PackRead&) = delete;
    PackRead& operator=(const PackRead&) = delete;

    bool parse(const std::string& bytes)
    {
        kiln::extension::skeleton::KLFileStream stream;
        EXPECT_TRUE(stream.openMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        return parser.parse(stream);
    }

    FlashParserAnimationBin parser;
    FlashPackAnimationsData* store;
};

TEST(FlashPack, RootListLoadsLenientlyWithNestedAnimations)
{
    PackRead read;
    read.parser.setAliases({ { hashName("wing_copy"), hashName("wing") } });
    read.parser.setInverseAtlasScale(0.5f);
    ASSERT_TRUE(read.parse(writePack(dragonPack())));
    // The missing root is skipped; blink comes in through walk; idle is not a root.
    EXPECT_EQ(read.store->size(), 2u);
    EXPECT_FLOAT_EQ(read.store->getScale(), 0.5f * 0.5f * 2.f);
    const FlashAnimation* walk = read.store->findAnimation(hashName("walk"));
    const FlashAnimation* blink = read.store->findAnimation(hashName("blink"));
    ASSERT_TRUE(walk && blink);
    EXPECT_FALSE(read.store->hasAnimation(hashName("idle")));
    EXPECT_EQ(walk->getFrameCount(), 40);
    ASSERT_EQ(walk->layers.size(), 2u); // the layer without keyframes is dropped

    const FlashKeyframe& key = walk->layers[0].keyframes[0];
    EXPECT_EQ(key.label, "go");
    EXPECT_TRUE(key.tweened);
    EXPECT_FALSE(walk->layers[0].keyframes[2].tweened); // duration 1
    EXPECT_EQ(key.owner, walk);
    EXPECT_EQ(key.tweenTarget, (std::array<uint8_t, 3> { 255, 255, 255 }));
    ASSERT_EQ(key.elements.size(), 3u);
    EXPECT_EQ(key.elements[0].kind, FlashElement::Nested);
    EXPECT_EQ(key.elements[0].animation, blink);
    EXPECT_EQ(key.elements[0].loopMode, FlashElement::PlayOnce);
    EXPECT_EQ(key.elements[0].symbolType, 2);
    EXPECT_EQ(key.elements[1].kind, FlashElement::Container);
    EXPECT_EQ(key.elements[1].loopMode, FlashElement::SingleFrame);
    EXPECT_EQ(key.elements[1].symbolType, 1);
    const FlashElement& wing = key.elements[2];
    EXPECT_EQ(wing.kind, FlashElement::Image);
    EXPECT_EQ(wing.tag, 7);
    // Positions halve; the pivot is expressed in local space.
    EXPECT_FLOAT_EQ(wing.transform[0], 15.f);
    EXPECT_FLOAT_EQ(wing.transform[1], 25.f);
    EXPECT_FLOAT_EQ(wing.transform[2], 10.f);
    EXPECT_FLOAT_EQ(wing.transform[3], 15.f);
    // The aliased image names the frame kept.
    EXPECT_EQ(walk->layers[0].keyframes[1].elements[0].id, hashName("wing"));

    // blink: 1 image = 2 nodes. walk layer 0: max(3 + 2 + 2, 2, 2) = 7, layer 1: 4.
    EXPECT_EQ(read.store->nodeCount(blink), 2);
    EXPECT_EQ(read.store->getMaxNodes(), 11);
    // Images: layer 0 max(2 + 0 + 1, 1, 1) = 3, layer 1: 2.
    EXPECT_EQ(read.store->getMaxImages(), 5);
}

TEST(FlashPack, RequestedListIsStrict)
{
    const std::string bytes = writePack(dragonPack());
    {
        PackRead read;
        read.parser.setRequested({ "idle", "missing", "walk" });
        EXPECT_FALSE(read.parse(bytes));
        EXPECT_TRUE(read.store->hasAnimation(hashName("idle")));
        EXPECT_FALSE(read.store->hasAnimation(hashName("walk")));
    }
    PackRead read;
    read.parser.setRequested({ "idle" });
    ASSERT_TRUE(read.parse(bytes));
    EXPECT_EQ(read.store->size(), 1u);
    // A second parse into the same store skips what it has.
    read.parser.setRequested({ "idle", "walk" });
    ASSERT_TRUE(read.parse(bytes));
    EXPECT_EQ(read.store->size(), 3u);
}

TEST(FlashPack, CurvesGrowWithDurationAndAreSharedAndSampled)
{
    auto curves = std::make_shared<FlashContainerBezierCurve>();
    Pack pack = dragonPack();
    pack.curves.push_back(pack.curves[0]); // identical points: one shared curve
    PackRead read(curves);
    ASSERT_TRUE(read.parse(writePack(pack)));
    ASSERT_EQ(curves->size(), 1u);
    const FlashAnimation* walk = read.store->findAnimation(hashName("walk"));
    const auto& keys = walk->layers[0].keyframes;
    ASSERT_NE(keys[0].curve, nullptr);
    EXPECT_EQ(keys[0].curve, keys[1].curve);
    EXPECT_EQ(keys[2].curve, nullptr); // duration 1
    // Duration 9 asks 12, duration 30 asks 32: the larger demand holds.
    EXPECT_EQ(keys[0].curve->getSamples(), 32);
    const FlashAnimation* blink = read.store->findAnimation(hashName("blink"));
    EXPECT_EQ(blink->layers[0].keyframes[0].curve, nullptr); // the empty curve entry

    FlashBezierCurve small({ { 0, 0 }, { 0.25f, 0.5f }, { 0.75f, 1.f }, { 1, 1 } });
    small.requestSamples(12);
    small.requestSamples(8);
    EXPECT_EQ(small.getSamples(), 12);

    FlashBezierCurve* curve = keys[0].curve;
    EXPECT_FLOAT_EQ(curve->valueAt(0.3f), 0.3f); // no table installed yet
    curves->resampleAll();
    EXPECT_FALSE(curve->isDirty());
    EXPECT_FALSE(curve->isReady());
    curves->installAll();
    ASSERT_TRUE(curve->isReady());
    ASSERT_EQ(curve->getTable().size(), 32u);
    EXPECT_FLOAT_EQ(curve->getTable()[0].x, 0.f);
    // An ease-out curve runs ahead of time and ends at 1.
    EXPECT_GT(curve->valueAt(0.5f), 0.6f);
    EXPECT_LE(curve->valueAt(0.5f), 1.f);
    EXPECT_NEAR(curve->valueAt(0.999f), 1.f, 0.01f);

    FlashBezierCurve linear({ { 0, 0 }, { 1.f / 3, 1.f / 3 }, { 2.f / 3, 2.f / 3 }, { 1, 1 } });
    linear.requestSamples(12);
    linear.resample();
    linear.install();
    EXPECT_NEAR(linear.valueAt(0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(linear.valueAt(0.95f), 0.95f, 1e-4f);
}

TEST(FlashPack, ElementWithoutScaleHasNoLocalPivot)
{
    Pack pack;
    PackElement flat { hashName("wing"), 0, 10.f, 20.f, 30.f, 50.f };
    flat.scaleX = 0.f;
    pack.animations = { { hashName("walk"), { { 1, { { 0, 1, 0, 0xffffffff, "", { flat } } } } } } };
    pack.roots = { hashName("walk") };
    PackRead read;
    ASSERT_TRUE(read.parse(writePack(pack)));
    const auto& element = read.store->findAnimation(hashName("walk"))->layers[0].keyframes[0].elements[0];
    EXPECT_FLOAT_EQ(element.transform[2], 0.f);
    EXPECT_FLOAT_EQ(element.transform[3], 0.f);
}

TEST(FlashPack, NestingCycleEndsAsAnImage)
{
    Pack pack;
    PackKeyframe toB { 0, 1, 0, 0xffffffff, "", { { hashName("b") } } };
    PackKeyframe toA { 0, 1, 0, 0xffffffff, "", { { hashName("a") } } };
    pack.animations = { { hashName("a"), { { 1, { toB } } } }, { hashName("b"), { { 1, { toA } } } } };
    pack.roots = { hashName("a") };
    PackRead read;
    ASSERT_TRUE(read.parse(writePack(pack)));
    const FlashAnimation* b = read.store->findAnimation(hashName("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->layers[0].keyframes[0].elements[0].kind, FlashElement::Image);
    EXPECT_EQ(read.store->getMaxNodes(), 3);
}

TEST(FlashPack, DamagedPacksFailAndNeverStoreHalfAnimations)
{
    Pack pack = dragonPack();
    pack.roots = { hashName("walk") };
    // The unused animation first, so that every cut falls into a record that is read.
    std::rotate(pack.animations.begin(), pack.animations.begin() + 2, pack.animations.end());
    const std::string bytes = writePack(pack);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        PackRead read;
        EXPECT_FALSE(read.parse(bytes.substr(0, cut))) << cut;
        EXPECT_FALSE(read.store->hasAnimation(hashName("walk"))) << cut;
    }

    Pack wrongMagic = pack;
    wrongMagic.magic = 0xBEBECAFE;
    Pack wrongRecord = pack;
    wrongRecord.animations[1].recordId = hashName("other");
    for (const Pack& bad : { wrongMagic, wrongRecord }) {
        PackRead read;
        EXPECT_FALSE(read.parse(writePack(bad)));
        EXPECT_EQ(read.store->size(), 0u);
    }

    // An index offset past the end, and a huge count with nothing behind it.
    // (The second index entry is walk's: its offset is at bytes 28 to 31.)
    std::string pastEnd = bytes;
    pastEnd[31] = '\x7f';
    std::string hugeCount = bytes.substr(0, 12) + std::string("\xff\xff\xff\x7f", 4);
    // A label that runs to the end without its NUL.
    Pack label;
    label.animations = { { hashName("walk"), { { 1, { { 0, 1, 0, 0xffffffff, "go", {} } } } } } };
    label.roots = { hashName("walk") };
    std::string noNul = writePack(label);
    noNul.resize(noNul.find("go") + 2);
    for (const std::string& bad : { pastEnd, hugeCount, noNul }) {
        PackRead read;
        EXPECT_FALSE(read.parse(bad));
        EXPECT_EQ(read.store->size(), 0u);
    }
}

TEST(FlashPack, IntegrityCheckGuardsTheBytesAfterTheHeader)
{
    // A check of our own over the bytes after the header: their sum.
    const auto sum = [](const unsigned char* bytes, size_t length) {
        uint32_t total = 0;
        for (size_t i = 0; i < length; ++i)
            total += bytes[i];
        return total;
    };
    Pack pack = dragonPack();
    // An unused animation of 20 elements: more than one 512-byte chunk to check.
    pack.animations.push_back({ hashName("crowd"),
        { { 1, { { 0, 1, 0, 0xffffffff, "", std::vector<PackElement>(20, { hashName("wing") }) } } } } });
    std::string bytes = writePack(pack);
    ASSERT_GT(bytes.size(), 1024u);
    const uint32_t checksum
        = sum(reinterpret_cast<const unsigned char*>(bytes.data()) + 12, bytes.size() - 12);
    for (int i = 0; i < 4; ++i)
        bytes[8 + static_cast<size_t>(i)] = static_cast<char>((checksum >> (8 * i)) & 0xff);

    {
        PackRead read;
        read.parser.setIntegrityCheck(sum);
        ASSERT_TRUE(read.parse(bytes)); // the stream goes back behind the header
        EXPECT_TRUE(read.store->hasAnimation(hashName("walk")));
    }
    std::string damaged = bytes;
    damaged.back() = static_cast<char>(damaged.back() ^ 0x01);
    {
        PackRead read;
        read.parser.setIntegrityCheck(sum);
        EXPECT_FALSE(read.parse(damaged));
        EXPECT_EQ(read.store->size(), 0u);
    }
    {
        // Without a check the checksum is not looked at.
        PackRead read;
        EXPECT_TRUE(read.parse(damaged));
    }
}

TEST(FlashPack, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_flash_pack", LLVMFuzzerTestOneInput);
}

} // namespace
