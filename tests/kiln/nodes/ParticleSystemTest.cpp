#include "NodesTestSupport.h"

#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/base/Base64.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace kiln;
using kiln::test::NodesTest;
using kiln::test::Rgba;

namespace {

// Effects are written by the test as property-list files with the engine's writer and
// read back the way the game reads them; every system gets a fixed random seed.
class ParticleSystemTest : public NodesTest {
protected:
    // A steady gravity-mode emitter: 50 particles living 2 s, white, size 4, no motion.
    static ValueMap baseEffect()
    {
        ValueMap effect;
        effect["maxParticles"] = Value(50);
        effect["particleLifespan"] = Value(2.0f);
        effect["duration"] = Value(-1.0f);
        effect["emitterType"] = Value(0);
        effect["blendFuncSource"] = Value(1);
        effect["blendFuncDestination"] = Value(771);
        effect["startParticleSize"] = Value(4.0f);
        effect["finishParticleSize"] = Value(-1.0f);
        for (const char* key : { "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                 "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha" })
            effect[key] = Value(1.0f);
        return effect;
    }

    // Writes the effect, reads it back and creates a seeded system from it.
    ParticleSystemQuad* load(const ValueMap& effect)
    {
        dictionary = readBack(effect);
        ParticleSystemQuad* system = ParticleSystemQuad::create(dictionary);
        if (system)
            system->setRandomSeed(1234);
        return system;
    }
    ValueMap readBack(const ValueMap& effect)
    {
        const std::string path = dir.file("effect" + std::to_string(++files) + ".plist");
        EXPECT_TRUE(FileUtils::getInstance()->writeToFile(effect, path));
        return FileUtils::getInstance()->getValueMapFromFile(path);
    }

    // gzip, then Base64, of a PNG of the given size in one colour.
    static std::string embeddedPng(int size, const Rgba& color)
    {
        const std::string gz = kiln_test::gzipWrap(pngBytes(size, size, [color](int, int) { return color; }));
        char* text = nullptr;
        const int length = base64Encode(
            reinterpret_cast<const unsigned char*>(gz.data()), static_cast<unsigned>(gz.size()), &text);
        std::string out(text, static_cast<size_t>(length));
        std::free(text);
        return out;
    }

    // Centre of particle i's quad, in the system's space.
    static Vec2 centre(const ParticleSystemQuad* system, int i)
    {
        const V3F_C4B_T2F_Quad& q = system->getQuads()[i];
        return Vec2((q.bl.vertices.x + q.tr.vertices.x) / 2, (q.bl.vertices.y + q.tr.vertices.y) / 2);
    }

    ValueMap dictionary;
    int files = 0;
};

TEST_F(ParticleSystemTest, EmitsAtCapacityOverLifeAndKeepsTheCapacityLimit)
{
    ParticleSystemQuad* system = load(baseEffect());
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 25.0f);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = -1, Total Particles = 50>");
    scene->addChild(system);
    run(1.0f);
    EXPECT_NEAR(system->getParticleCount(), 25, 1);

    // A capacity of 10, filled: nothing is added and the emission time does not pile up.
    system->setTotalParticles(10);
    system->setEmissionRate(1000);
    run(0.1f);
    EXPECT_EQ(system->getParticleCount(), 10);
    const float counter = system->getEmitCounter();
    run(0.5f);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_EQ(system->getEmitCounter(), counter);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndAutoRemoveLeavesTheParent)
{
    ValueMap effect = baseEffect();
    effect["duration"] = Value(0.5f);
    effect["particleLifespan"] = Value(0.25f);
    effect["maxParticles"] = Value(20);
    ParticleSystemQuad* system = load(effect);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    system->retain();
    scene->addChild(system);
    run(0.4f);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0);
    run(0.2f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), scene); // the last particles still live
    run(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_FALSE(system->isRunning());
    system->release();
}

TEST_F(ParticleSystemTest, ResetKillsEveryLiveParticleAtTheNextUpdate)
{
    ParticleSystemQuad* system = load(baseEffect());
    scene->addChild(system);
    run(0.5f);
    ASSERT_GT(system->getParticleCount(), 5);
    system->pauseEmissions();
    system->resetSystem();
    EXPECT_EQ(system->getElapsed(), 0.0f);
    frame(1.0f / 60);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->resumeEmissions();
    frame(0.2f);
    EXPECT_GT(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesWithoutLifeDieInTheSameUpdateWithoutNaN)
{
    ValueMap effect = baseEffect();
    effect["particleLifespan"] = Value(0.0f);
    effect["finishColorRed"] = Value(0.0f);
    effect["finishParticleSize"] = Value(10.0f);
    ParticleSystemQuad* system = load(effect);
    ASSERT_NE(system, nullptr);
    system->addParticles(5);
    const ParticleData& data = system->getParticleData();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(data.deltaColorR[i], 0.0f);
        EXPECT_EQ(data.deltaSize[i], 0.0f);
    }
    system->update(1.0f / 60);
    EXPECT_EQ(system->getParticleCount(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(std::isnan(data.colorR[i]));
}

TEST_F(ParticleSystemTest, RemovingDeadParticlesKeepsEveryLiveOne)
{
    ValueMap effect = baseEffect();
    effect["particleLifespan"] = Value(10.0f);
    ParticleSystemQuad* system = load(effect);
    ASSERT_NE(system, nullptr);
    // One long-lived particle followed by two that die in the next update.
    system->addParticles(1);
    system->setLife(0.01f);
    system->addParticles(2);
    system->update(0.05f);
    EXPECT_EQ(system->getParticleCount(), 1);
    EXPECT_GT(system->getParticleData().timeToLive[0], 9.0f);
}

TEST_F(ParticleSystemTest, GravityModeFollowsDirectionAccelerationAndFlip)
{
    struct Case {
        const char* name;
        Vec2 source;
        float speed, radial, tangential;
        Vec2 gravity;
        int flip;
        Vec2 expected; // after one step of 0.5 s
    };
    const Case cases[] = {
        { "speed and gravity", { 0, 0 }, 100, 0, 0, { 0, -10 }, 1, { 50, -2.5f } },
        { "flipped", { 0, 0 }, 100, 0, 0, { 0, -10 }, -1, { -50, 2.5f } },
        { "radial and tangential", { 10, 0 }, 0, 20, 30, { 0, 0 }, 1, { 15, 7.5f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap effect = baseEffect();
        effect["maxParticles"] = Value(1);
        effect["particleLifespan"] = Value(10.0f);
        effect["speed"] = Value(c.speed);
        effect["radialAcceleration"] = Value(c.radial);
        effect["tangentialAcceleration"] = Value(c.tangential);
        effect["gravityx"] = Value(c.gravity.x);
        effect["gravityy"] = Value(c.gravity.y);
        if (c.flip != 1)
            effect["yCoordFlipped"] = Value(c.flip);
        ParticleSystemQuad* system = load(effect);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getYCoordFlipped(), c.flip);
        system->setSourcePosition(c.source);
        system->addParticles(1);
        system->update(0.5f);
        const ParticleData& data = system->getParticleData();
        EXPECT_NEAR(data.posx[0], c.expected.x, 1e-3);
        EXPECT_NEAR(data.posy[0], c.expected.y, 1e-3);
    }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter)
{
    struct Case {
        const char* name;
        float endRadius;
        int flip;
        float radius; // after 0.25 s
    };
    const Case cases[] = {
        { "constant radius", -1, 1, 100 },
        { "shrinking radius", 50, 1, 87.5f },
        { "flipped", -1, -1, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap effect = baseEffect();
        effect["maxParticles"] = Value(1);
        effect["particleLifespan"] = Value(1.0f);
        effect["emitterType"] = Value(1);
        effect["angle"] = Value(90.0f);
        effect["maxRadius"] = Value(100.0f);
        effect["minRadius"] = Value(c.endRadius);
        effect["rotatePerSecond"] = Value(180.0f);
        effect["yCoordFlipped"] = Value(c.flip);
        ParticleSystemQuad* system = load(effect);
        ASSERT_NE(system, nullptr);
        system->addParticles(1);
        system->update(0.25f);
        const ParticleData& data = system->getParticleData();
        // 90 + 45 degrees.
        const float angle = 135.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(data.radius[0], c.radius, 1e-3);
        EXPECT_NEAR(data.posx[0], -std::cos(angle) * c.radius, 1e-2);
        EXPECT_NEAR(data.posy[0], -std::sin(angle) * c.radius * c.flip, 1e-2);
    }
}

TEST_F(ParticleSystemTest, GroupedParticlesMoveWithTheNodeFreeOnesStayInTheWorld)
{
    for (auto type : { ParticleSystem::PositionType::GROUPED, ParticleSystem::PositionType::FREE }) {
        SCOPED_TRACE(type == ParticleSystem::PositionType::GROUPED ? "grouped" : "free");
        ValueMap effect = baseEffect();
        effect["maxParticles"] = Value(1);
        effect["particleLifespan"] = Value(10.0f);
        ParticleSystemQuad* system = load(effect);
        ASSERT_NE(system, nullptr);
        system->setPositionType(type);
        system->setPosition(100, 100);
        scene->addChild(system);
        system->addParticles(1);
        system->setPosition(150, 100);
        system->update(0);
        const Vec2 inWorld = system->convertToWorldSpace(centre(system, 0));
        if (type == ParticleSystem::PositionType::GROUPED)
            EXPECT_EQ(inWorld, Vec2(150, 100));
        else
            EXPECT_EQ(inWorld, Vec2(100, 100));
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, LoadingReadsTheKeysWithoutChangingTheDictionary)
{
    ValueMap effect = baseEffect();
    effect["sourcePositionx"] = Value(100.0f);
    effect["sourcePositiony"] = Value(50.0f);
    ParticleSystemQuad* system = load(effect);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPosition(), Vec2(100, 50));
    EXPECT_EQ(system->getSourcePosition(), Vec2(0, 0));
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getYCoordFlipped(), 1);
    EXPECT_EQ(system->getTexture(), nullptr);
    // Absent keys read as 0 and are not added to the caller's (possibly cached) dictionary.
    EXPECT_EQ(system->getAngle(), 0.0f);
    EXPECT_EQ(dictionary.count("angle"), 0u);
    EXPECT_EQ(dictionary.size(), effect.size());

    struct Case {
        const char* configName;
        float startRadius;
        uint32_t blendSource;
    };
    for (const Case& c : { Case { "named", 120.0f, 770 }, Case { "", 120.7f, 770 } }) {
        SCOPED_TRACE(c.configName);
        ValueMap radius = baseEffect();
        radius["configName"] = Value(c.configName);
        radius["emitterType"] = Value(1);
        radius["maxRadius"] = Value(120.7f);
        radius["blendFuncSource"] = Value(770.0f);
        ParticleSystemQuad* named = load(radius);
        ASSERT_NE(named, nullptr);
        EXPECT_FLOAT_EQ(named->getStartRadius(), c.startRadius);
        EXPECT_EQ(named->getBlendFunc().src, c.blendSource);
        EXPECT_EQ(named->getEndRadiusVar(), 0.0f);
    }
}

TEST_F(ParticleSystemTest, RefusesBadEffectsBeforeAllocatingOrWithoutTexture)
{
    struct Case {
        const char* name;
        const char* key;
        Value value;
    };
    const Case cases[] = {
        { "no capacity", "maxParticles", Value(0) },
        { "negative capacity", "maxParticles", Value(-5) },
        { "huge capacity", "maxParticles", Value(1000000000) },
        { "unknown emitter", "emitterType", Value(2) },
        { "image data not Base64", "textureImageData", Value("!!!!") },
        { "image data not compressed", "textureImageData", Value("aGVsbG8gd29ybGQ=") },
        { "compressed data not an image", "textureImageData", Value("H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA==") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap effect = baseEffect();
        effect[c.key] = c.value;
        EXPECT_EQ(load(effect), nullptr);
    }
    // A missing texture file without embedded data is no failure.
    ValueMap missing = baseEffect();
    missing["textureFileName"] = Value(dir.file("missing.png"));
    ParticleSystemQuad* system = load(missing);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticleSystemTest, EmbeddedTextureIsDrawnAtTheEmitter)
{
    ValueMap effect = baseEffect();
    effect["textureImageData"] = Value(embeddedPng(8, Rgba { 255, 255, 255, 255 }));
    effect["startParticleSize"] = Value(32.0f);
    effect["startColorRed"] = Value(0.0f);
    effect["startColorBlue"] = Value(0.0f);
    effect["finishColorRed"] = Value(0.0f);
    effect["finishColorBlue"] = Value(0.0f);
    effect["sourcePositionx"] = Value(160.0f);
    effect["sourcePositiony"] = Value(120.0f);
    ParticleSystemQuad* system = load(effect);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    scene->addChild(system);
    run(0.2f);
    ASSERT_GT(system->getParticleCount(), 0);
    EXPECT_EQ(pixel(160, 120), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(pixel(160, 150), black);

    // Another unnamed effect gets its own picture, not the first one's.
    ValueMap other = baseEffect();
    other["textureImageData"] = Value(embeddedPng(4, Rgba { 255, 0, 0, 255 }));
    ParticleSystemQuad* second = load(other);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->getTexture(), nullptr);
    EXPECT_EQ(second->getTexture()->getPixelsWide(), 4);
}

TEST_F(ParticleSystemTest, BlendFunctionFollowsTheTexturesAlpha)
{
    ParticleSystemQuad* system = ParticleSystemQuad::create();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 150);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    // A texture without premultiplied alpha turns the default blend into the plain one.
    auto* texture = new Texture2D();
    const unsigned char white[16]
        = { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 };
    ASSERT_TRUE(
        texture->initWithData(white, sizeof(white), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    ASSERT_FALSE(texture->hasPremultipliedAlpha());
    system->setTexture(texture);
    texture->release();
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(system->isOpacityModifyRGB());
    const V3F_C4B_T2F_Quad& quad = system->getQuads()[149];
    EXPECT_EQ(quad.tr.texCoords.u, 1.0f);
    EXPECT_EQ(quad.bl.texCoords.v, 1.0f);

    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

} // namespace
