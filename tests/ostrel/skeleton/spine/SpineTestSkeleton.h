#pragma once

// The Spine skeleton the runtime and adapter tests share, with its atlas and page: a
// root bone with a region ("wing") and an arm bone with a mesh ("claw"), a second skin,
// two events, "walk" (1 s: rotate, translate, colour and step events, plus a timeline
// kind the runtime does not support) and "idle" (2 s: attachment, scale and shear, and a
// roar event at 1 s).
#include "kiln/platform/TestImages.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include <png.h>

#include <string>
#include <vector>

namespace spine_test {

using namespace brimvale::test::spine_fixture;

inline Bone bone(const std::string& name, const std::string& parent = "", float x = 0.f)
{
    Bone b;
    b.name = name;
    b.parent = parent;
    b.x = x;
    return b;
}

inline Slot slot(const std::string& name, const std::string& bone, const std::string& attachment)
{
    Slot s;
    s.name = name;
    s.bone = bone;
    s.attachment = attachment;
    return s;
}

inline Key valueKey(float time, std::vector<float> values)
{
    Key k;
    k.time = time;
    k.values = std::move(values);
    return k;
}

inline Key nameKey(float time, const std::string& name)
{
    Key k;
    k.time = time;
    k.name = name;
    return k;
}

inline Timeline timeline(const std::string& kind, const std::string& target, std::vector<Key> keys)
{
    Timeline t;
    t.kind = kind;
    t.target = target;
    t.keys = std::move(keys);
    return t;
}

inline Skeleton dragonSkeleton()
{
    Skeleton s;
    s.bones = { bone("root"), bone("arm", "root", 10.f) };
    s.slots = { slot("body", "root", "wing"), slot("hand", "arm", "claw") };
    Attachment wing;
    wing.slot = "body";
    wing.name = "wing";
    wing.width = 16.f;
    wing.height = 16.f;
    Attachment claw;
    claw.slot = "hand";
    claw.name = "claw";
    claw.mesh = true;
    claw.vertices = { 0, 0, 8, 0, 8, 8, 0, 8 };
    claw.uvs = { 0, 1, 1, 1, 1, 0, 0, 0 };
    claw.triangles = { 0, 1, 2, 2, 3, 0 };
    Attachment islandWing = wing;
    islandWing.region = "wing_island";
    Skin standard;
    standard.name = "default";
    standard.attachments = { wing, claw };
    Skin island;
    island.name = "island";
    island.attachments = { islandWing };
    s.skins = { standard, island };
    Event step;
    step.name = "step";
    step.intValue = 3;
    step.floatValue = 0.5f;
    step.stringValue = "left";
    Event roar;
    roar.name = "roar";
    s.events = { step, roar };
    Animation walk;
    walk.name = "walk";
    walk.timelines = { timeline("rotate", "arm", { valueKey(0.f, { 0.f }), valueKey(1.f, { 90.f }) }),
        timeline("translate", "arm", { valueKey(0.f, { 0.f, 0.f }), valueKey(1.f, { 10.f, 0.f }) }),
        timeline("ik", "arm", { valueKey(0.f, { 1.f }) }),
        timeline("colour", "body", { valueKey(0.f, { 1, 1, 1, 1 }), valueKey(1.f, { 1, 0, 0, 1 }) }),
        timeline("event", "", { nameKey(0.25f, "step"), nameKey(0.75f, "step") }) };
    Animation idle;
    idle.name = "idle";
    idle.timelines = { timeline("attachment", "body", { nameKey(0.f, "wing"), nameKey(0.5f, "") }),
        timeline("scale", "arm", { valueKey(0.f, { 1.f, 1.f }), valueKey(2.f, { 2.f, 2.f }) }),
        timeline("shear", "arm", { valueKey(0.f, { 0.f, 0.f }), valueKey(2.f, { 10.f, 0.f }) }),
        timeline("event", "", { nameKey(1.f, "roar") }) };
    s.animations = { walk, idle };
    return s;
}

// Writes <name>.atlas, <name>.json, <name>.skel and the page <name>.png into `dir`.
inline void writeDragon(const brimvale::test::TempDir& dir, const std::string& name = "dragon")
{
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    brimvale::test::writeFile(
        dir.path() / (name + ".png"), kiln_test::encodePng(64, 32, PNG_COLOR_TYPE_RGBA, pixels));
    brimvale::test::writeFile(dir.path() / (name + ".atlas"),
        writeAtlas(name + ".png",
            { { "wing", 0, 0, 16, 16 }, { "claw", 16, 0, 8, 8 }, { "wing_island", 32, 0, 16, 16 } }));
    brimvale::test::writeFile(dir.path() / (name + ".json"), writeJson(dragonSkeleton()));
    brimvale::test::writeFile(dir.path() / (name + ".skel"), writeBinary(dragonSkeleton()));
}

} // namespace spine_test
