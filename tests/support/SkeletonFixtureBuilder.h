#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brimvale::test::skeleton {

// Little-endian byte writer for the skeleton file fixtures.
class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void u16(uint16_t v);
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v);
    // Part-track text: int16 length, then one 16-bit unit per byte.
    void text16(const std::string& text);
    // Pack text: the bytes and a NUL.
    void cstr(const std::string& text);
    void patchU32(size_t at, uint32_t v);
    size_t size() const { return bytes.size(); }

    std::string bytes;
};

struct PartTrackFrame {
    int32_t duration = 1;
    float visibility = 1.f;
    float x = 0.f;
    float y = 0.f;
};

struct PartTrackPart {
    std::string name;
    int32_t id = 0;
    std::vector<PartTrackFrame> frames;
    // Written as the part's own frame count; -1 writes the sum of the durations.
    int32_t frameCount = -1;
};

struct PartTrackAnimation {
    int version = 2; // 0, 1 or 2
    std::string name;
    std::string prefix;
    int32_t frameCount = 0;
    std::vector<std::pair<int32_t, std::string>> labels;
    std::vector<std::pair<int32_t, std::string>> declarations;
    // Bytes written before the part list that the offset jumps over (version > 0).
    std::string extraSection;
    std::vector<PartTrackPart> parts;
};

// A part-track file holding the animations in order, every part with its own frame count.
std::string writePartTrackFile(const std::vector<PartTrackAnimation>& animations);

// One image of an atlas page, in pixels. Frame values are written only when `trimmed`.
struct AtlasImage {
    std::string name;
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    bool trimmed = false;
    float frameX = 0.f;
    float frameY = 0.f;
    float frameWidth = 0.f;
    float frameHeight = 0.f;
};

// An XML atlas (TextureAtlas with SubTexture children). An empty `name` leaves the
// attribute out; a `scale` of 0 leaves it out.
std::string writeXmlAtlas(const std::string& imagePath, const std::vector<AtlasImage>& images,
    const std::string& name = "", float scale = 0.f);
// A sprite-sheet property list (format 2) whose frame keys are the image names as given.
// A `metadataScale` of 0 leaves "scale" out; an empty `scales` leaves the section out.
std::string writePlistAtlas(const std::string& textureFileName, const std::vector<AtlasImage>& images,
    float metadataScale = 0.f, const std::map<std::string, float>& scales = {});

// A Flash animation pack. Element values are written as given (positions in the file's
// doubled units).
struct PackElement {
    uint32_t id = 0;
    uint16_t tag = 0;
    float pivotX = 0.f;
    float pivotY = 0.f;
    float x = 0.f;
    float y = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float skewY = 0.f;
    float skewX = 0.f;
    uint32_t loopCode = 0;
    uint32_t firstFrame = 0;
    uint32_t symbolCode = 0;
};

struct PackKeyframe {
    uint32_t startFrame = 0;
    uint32_t duration = 1;
    uint32_t tweenType = 0;
    uint32_t curveIndex = 0xffffffff;
    std::string label;
    std::vector<PackElement> elements;
};

struct PackLayer {
    uint32_t frameCount = 0;
    std::vector<PackKeyframe> keyframes;
};

struct PackAnimation {
    uint32_t id = 0;
    std::vector<PackLayer> layers;
    // Written as the record's id instead of `id` when set (a damaged record).
    uint32_t recordId = 0;
};

struct Pack {
    uint32_t magic = 0xFECABEBE;
    std::vector<PackAnimation> animations;
    std::vector<uint32_t> roots;
    std::vector<uint32_t> containers;
    std::vector<std::vector<std::pair<float, float>>> curves;
};

std::string writePack(const Pack& pack);

} // namespace brimvale::test::skeleton

// Spine skeletons in our runtime's two forms (JSON and binary) and its atlas text.
namespace brimvale::test::spine_fixture {

struct Bone {
    std::string name;
    std::string parent;
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float shearX = 0.f;
    float shearY = 0.f;
};

struct Slot {
    std::string name;
    std::string bone;
    std::string attachment;
    std::vector<float> colour { 1.f, 1.f, 1.f, 1.f };
};

struct Attachment {
    std::string slot;
    std::string name;
    std::string region; // empty: the name
    bool mesh = false;
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float width = 0.f;
    float height = 0.f;
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
};

struct Skin {
    std::string name;
    std::vector<Attachment> attachments;
};

struct Event {
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

// Values for rotate (1), translate, scale, shear (2) and colour (4) keys; `name` for
// attachment keys (empty hides) and event keys.
struct Key {
    float time = 0.f;
    std::vector<float> values;
    std::string name;
};

struct Timeline {
    // "rotate", "translate", "scale", "shear", "attachment", "colour", "event", or any
    // other kind, written as an unsupported timeline.
    std::string kind;
    std::string target; // bone or slot
    std::vector<Key> keys;
};

struct Animation {
    std::string name;
    std::vector<Timeline> timelines;
};

struct Skeleton {
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Skin> skins;
    std::vector<Event> events;
    std::vector<Animation> animations;
};

std::string writeJson(const Skeleton& skeleton);
std::string writeBinary(const Skeleton& skeleton);
// One region attachment "logo" of `width` x `height` on a root bone and, when
// `animationName` is not empty, an animation of `seconds` turning the bone 10 degrees.
Skeleton singleRegionSkeleton(
    float width, float height, const std::string& animationName = "animation", float seconds = 0.5f);

// One page and its regions (x, y, width and height of the images).
std::string writeAtlas(const std::string& page, const std::vector<skeleton::AtlasImage>& regions);

} // namespace brimvale::test::spine_fixture
