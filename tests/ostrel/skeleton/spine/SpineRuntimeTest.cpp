// Our Spine runtime layer: the two skeleton forms read alike, malformed skeletons and
// atlases are refused with a reason, and the animation node plays track 0 (times,
// events, completes, mixes, skins) and draws its pose, on a running director.
#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/skeleton/spine/SpineAtlas.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/skeleton/spine/SpineModelReader.h"
#include "ostrel/skeleton/spine/SpineTestSkeleton.h"
#include "support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

using namespace ostrel::skeleton::spine;
namespace spine_fixture = brimvale::test::spine_fixture;

std::unique_ptr<SpineModel> readBinary(
    const std::string& bytes, std::string* error = nullptr, float scale = 1.f)
{
    return SpineModelReader::readBinary(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), scale, error);
}

class SpineRuntime : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        spine_test::writeDragon(dir);
        std::string error;
        atlas = SpineAtlas::load(dir.file("dragon.atlas"), &error);
        ASSERT_TRUE(atlas) << error;
        ASSERT_TRUE(atlas->uploadTextures());
        model = SpineModelReader::readFile(dir.file("dragon.skel"), true, 1.f, &error);
        ASSERT_TRUE(model) << error;
        ASSERT_EQ(model->resolveAttachments(*atlas), 3);
        mix = std::make_unique<SpineMixData>(model.get());
        node = SpineAnimationNode::create(model.get(), mix.get());
        ASSERT_TRUE(node);
        node->setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgramName(
            kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        node->setStartListener([this](SpineTrackEntry* e) { log.push_back("start " + e->animation->name); });
        node->setCompleteListener(
            [this](SpineTrackEntry* e) { log.push_back("complete " + e->animation->name); });
        node->setEventListener(
            [this](SpineTrackEntry*, const SpineEventData& event) { log.push_back("event " + event.name); });
        scene->addChild(node);
    }
    void TearDown() override
    {
        if (scene)
            scene->removeAllChildren();
        drainPool();
        atlas.reset(); // its textures leave the cache while the director lives
        GlDirectorFixture::TearDown();
    }

    float boneAngle(int bone) const
    {
        const auto& world = node->getBoneWorld(bone);
        return std::atan2(world[1], world[0]) / 0.017453292f;
    }

    brimvale::test::TempDir dir;
    kiln::Scene* scene = nullptr;
    std::unique_ptr<SpineAtlas> atlas;
    std::unique_ptr<SpineModel> model;
    std::unique_ptr<SpineMixData> mix;
    SpineAnimationNode* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(SpineRuntime, JsonAndBinaryReadTheSameSkeleton)
{
    const spine_fixture::Skeleton source = spine_test::dragonSkeleton();
    std::string error;
    auto fromJson = SpineModelReader::readJson(spine_fixture::writeJson(source), 2.f, &error);
    ASSERT_TRUE(fromJson) << error;
    auto fromBinary = readBinary(spine_fixture::writeBinary(source), &error, 2.f);
    ASSERT_TRUE(fromBinary) << error;
    for (const SpineModel* model : { fromJson.get(), fromBinary.get() }) {
        ASSERT_EQ(model->bones.size(), 2u);
        EXPECT_EQ(model->bones[1].parent, 0);
        EXPECT_FLOAT_EQ(model->bones[1].x, 20.f); // scaled
        ASSERT_EQ(model->slots.size(), 2u);
        EXPECT_EQ(model->slots[0].attachment, "wing");
        ASSERT_TRUE(model->getDefaultSkin());
        const SpineAttachment* wing = model->getDefaultSkin()->find(0, "wing");
        ASSERT_TRUE(wing);
        EXPECT_FLOAT_EQ(wing->width, 32.f);
        const SpineAttachment* claw = model->getDefaultSkin()->find(1, "claw");
        ASSERT_TRUE(claw);
        EXPECT_EQ(claw->kind, SpineAttachment::Mesh);
        EXPECT_EQ(claw->triangles, (std::vector<unsigned short> { 0, 1, 2, 2, 3, 0 }));
        EXPECT_FLOAT_EQ(claw->vertices[2], 16.f);
        EXPECT_EQ(model->findSkin("island")->find(0, "wing")->region, "wing_island");
        const SpineAnimation* walk = model->findAnimation("walk");
        ASSERT_TRUE(walk);
        EXPECT_FLOAT_EQ(walk->duration, 1.f);
        EXPECT_EQ(walk->timelines.size(), 4u); // the unsupported one is left out
        EXPECT_FLOAT_EQ(walk->timelines[1].values[2], 20.f); // translate, scaled
        EXPECT_FLOAT_EQ(model->findAnimation("idle")->duration, 2.f);
        EXPECT_EQ(model->findAnimation("idle")->timelines[0].names[1], ""); // hides the slot
        EXPECT_EQ(model->events[0].intValue, 3);
        EXPECT_EQ(model->events[0].stringValue, "left");
        EXPECT_EQ(model->findAnimation("missing"), nullptr);
    }
}

TEST_F(SpineRuntime, MalformedSkeletonsAreRefusedWithAReason)
{
    const std::string good = spine_fixture::writeJson(spine_test::dragonSkeleton());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::vector<std::string> badJson = {
        "",
        "[]",
        good.substr(0, good.size() / 2),
        "{\"slots\":[]}", // no bones
        "{\"bones\":" + std::string(200000, '[') + std::string(200000, ']') + "}", // deep nesting
        replaced("\"parent\":\"root\"", "\"parent\":\"tail\""),
        replaced("\"bone\":\"arm\"", "\"bone\":\"wing\""),
        replaced("\"triangles\":[0,1,2,2,3,0]", "\"triangles\":[0,1,2,2,3,4]"),
        replaced("\"triangles\":[0,1,2,2,3,0]", "\"triangles\":[0,1,2,2,3]"),
        replaced("[1,90]", "[-1,90]"),
        replaced("[1,90]", "[1,90,3]"),
        replaced("[0.25,\"step\"]", "[0.25,\"jump\"]"),
        replaced("\"int\":3", "\"int\":3.5"),
        replaced("\"x\":10", "\"x\":\"ten\""),
        replaced("\"x\":10", "\"x\":1e60"),
    };
    for (const std::string& text : badJson) {
        std::string error;
        EXPECT_EQ(SpineModelReader::readJson(text, 1.f, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }

    const std::string binary = spine_fixture::writeBinary(spine_test::dragonSkeleton());
    ASSERT_TRUE(readBinary(binary));
    for (size_t cut = 0; cut < binary.size(); ++cut)
        EXPECT_EQ(readBinary(binary.substr(0, cut)), nullptr) << cut;
    std::string wrongMagic = binary;
    wrongMagic[0] = 'X';
    std::string wrongVersion = binary;
    wrongVersion[4] = 2;
    for (const std::string& bytes : { wrongMagic, wrongVersion, binary + "!" }) {
        std::string error;
        EXPECT_EQ(readBinary(bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SpineRuntime, MalformedAtlasesAreRefused)
{
    std::string error;
    auto atlas = SpineAtlas::parse(
        "# pages\npage a.png\nregion wing 0 0 16 16\r\n\npage b.png\nregion claw 1 2 3 4\n", "skins/",
        &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[1].file, "skins/b.png");
    ASSERT_TRUE(atlas->findRegion("claw"));
    EXPECT_EQ(atlas->findRegion("claw")->page, 1u);
    EXPECT_FLOAT_EQ(atlas->findRegion("claw")->height, 4.f);
    EXPECT_EQ(atlas->findRegion("tail"), nullptr);

    for (const char* text : { "", "region wing 0 0 1 1\npage a.png\n", "page a.png\nregion wing 0 0 1\n",
             "page a.png\nregion wing 0 0 1 x\n", "page a.png\nregion wing 0 0 -1 1\n",
             "page a.png\nregion wing 0 0 1 1 1\n", "page\n", "page a.png\nrotate wing\n" }) {
        EXPECT_EQ(SpineAtlas::parse(text, "", &error), nullptr) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SpineRuntime, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_spine_skeleton", LLVMFuzzerTestOneInput);
}

TEST_F(SpineRuntime, TrackTimeEventsAndCompletes)
{
    EXPECT_EQ(node->setAnimation(1, "walk", true), nullptr);
    EXPECT_EQ(node->setAnimation(0, "fly", true), nullptr);
    SpineTrackEntry* walk = node->setAnimation(0, "walk", true);
    ASSERT_TRUE(walk);
    EXPECT_EQ(log, std::vector<std::string> { "start walk" });
    node->update(0.3f);
    EXPECT_NEAR(walk->getAnimationTime(), 0.3f, 1e-5f);
    node->update(0.8f); // past the end: the second step, a complete, then 0.1 s in
    EXPECT_NEAR(walk->getAnimationTime(), 0.1f, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string> { "start walk", "event step", "event step", "complete walk" }));
    log.clear();
    node->update(2.5f); // two more whole passes and a half
    EXPECT_EQ(log,
        (std::vector<std::string> { "event step", "event step", "event step", "event step", "event step",
            "complete walk", "complete walk" }));

    log.clear();
    node->setTimeScale(2.f);
    SpineTrackEntry* idle = node->setAnimation(0, "idle", false);
    node->update(0.75f); // 1.5 s of animation: the roar at 1 s
    node->update(1.f); // the end, held there
    node->update(1.f);
    EXPECT_NEAR(idle->getAnimationTime(), 2.f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string> { "start idle", "event roar", "complete idle" }));

    // A node that updates only when visible holds still while hidden or out of view.
    node->setTimeScale(1.f);
    node->setUpdateOnlyWhenVisible(true);
    node->setAnimation(0, "walk", true);
    node->setVisible(false);
    node->update(0.2f);
    EXPECT_FLOAT_EQ(node->getCurrent()->trackTime, 0.f);
    node->setVisible(true);
    node->setPosition(kiln::Vec2(5000.f, 0.f));
    frame(0.f); // drawn: found outside the view
    EXPECT_FALSE(node->isCulledVisible());
    node->update(0.2f);
    EXPECT_FLOAT_EQ(node->getCurrent()->trackTime, 0.f);
    node->setPosition(kiln::Vec2(100.f, 100.f));
    frame(0.f);
    node->update(0.2f);
    EXPECT_NEAR(node->getCurrent()->trackTime, 0.2f, 1e-5f);
}

TEST_F(SpineRuntime, PoseFollowsTimelinesSkinsAndMixes)
{
    node->setAnimation(0, "walk", true);
    node->update(0.5f);
    EXPECT_NEAR(boneAngle(1), 45.f, 1e-3f);
    EXPECT_NEAR(node->getBoneWorld(1)[4], 15.f, 1e-4f); // 10 + half of 10
    EXPECT_NEAR(node->getSlotColour(0)[1], 0.5f, 1e-5f);
    ASSERT_TRUE(node->getSlotAttachment(0));
    EXPECT_EQ(node->getSlotAttachment(0)->region, "wing");

    EXPECT_TRUE(node->setSkin("island"));
    EXPECT_EQ(node->getSlotAttachment(0)->region, "wing_island");
    EXPECT_EQ(node->getSlotAttachment(1)->name, "claw"); // from the default skin
    EXPECT_FALSE(node->setSkin("winter"));
    EXPECT_TRUE(node->setSkin("default"));

    // Half a second's mix from walk to idle: a quarter second in, halfway between the two.
    mix->setMix("walk", "idle", 0.5f);
    node->setAnimation(0, "idle", true);
    node->update(0.25f);
    const float walkRotation = 67.5f; // walk at 0.75 s
    const float idleShear = 1.25f; // idle at 0.25 s
    EXPECT_NEAR(boneAngle(1), walkRotation * 0.5f + idleShear * 0.5f, 1e-2f);
    node->update(0.5f); // mixed out; past 0.5 s idle hides the body
    EXPECT_NEAR(boneAngle(1), 10.f * 0.75f / 2.f, 1e-2f);
    EXPECT_EQ(node->getSlotAttachment(0), nullptr);
}

TEST_F(SpineRuntime, DrawsEveryAttachmentInOneCommandAndBoundsItsPose)
{
    node->setPosition(kiln::Vec2(100, 50));
    frame(1.f / 60);
    frame(1.f / 60);
    EXPECT_EQ(node->getCommandsIssued(), 2);
    EXPECT_EQ(node->buildGeometry().size(), 8u);
    // The wing around the root (-8 … 8) and the claw on the arm (10 … 18, 0 … 8).
    const kiln::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 92.f, 1e-3f);
    EXPECT_NEAR(box.origin.y, 42.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 26.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 16.f, 1e-3f);
    // Texture coordinates come from the regions on the 64 x 32 page.
    const auto& vertices = node->buildGeometry();
    EXPECT_NEAR(vertices[0].texCoords.u, 0.f, 1e-6f);
    EXPECT_NEAR(vertices[0].texCoords.v, 0.5f, 1e-6f);
    EXPECT_NEAR(vertices[4].texCoords.u, 0.25f, 1e-6f);
}

} // namespace
