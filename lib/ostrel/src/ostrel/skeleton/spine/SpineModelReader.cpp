#include "ostrel/skeleton/spine/SpineModelReader.h"

#include "kiln/platform/FileUtils.h"
#include "ostrel/util/Log.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace ostrel::skeleton::spine {

namespace {

struct Malformed {
    std::string what;
};

[[noreturn]] void fail(const std::string& what)
{
    throw Malformed { what };
}

// ---- JSON ----

const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string text(const rapidjson::Value& object, const char* name, bool required = false)
{
    const rapidjson::Value* value = member(object, name);
    if (!value) {
        if (required)
            fail(std::string("missing \"") + name + "\"");
        return std::string();
    }
    if (!value->IsString())
        fail(std::string("\"") + name + "\" is not a string");
    return std::string(value->GetString(), value->GetStringLength());
}

float number(const rapidjson::Value& value)
{
    if (!value.IsNumber())
        fail("a number was expected");
    const double number = value.GetDouble();
    if (!(std::fabs(number) <= static_cast<double>(FLT_MAX)))
        fail("a number is out of range");
    return static_cast<float>(number);
}

float number(const rapidjson::Value& object, const char* name, float fallback)
{
    const rapidjson::Value* value = member(object, name);
    return value ? number(*value) : fallback;
}

const rapidjson::Value& array(const rapidjson::Value* value, const char* what)
{
    if (!value || !value->IsArray())
        fail(std::string("\"") + what + "\" is not a list");
    return *value;
}

void pair(const rapidjson::Value& object, const char* name, float& x, float& y)
{
    const rapidjson::Value* value = member(object, name);
    if (!value)
        return;
    const auto& list = array(value, name);
    if (list.Size() != 2)
        fail(std::string("\"") + name + "\" needs two numbers");
    x = number(list[0]);
    y = number(list[1]);
}

int index(int found, const std::string& name, const char* kind)
{
    if (found < 0)
        fail(std::string("unknown ") + kind + " \"" + name + "\"");
    return found;
}

SpineTimeline::Kind timelineKind(const std::string& name, bool& known)
{
    static const std::pair<const char*, SpineTimeline::Kind> kinds[] = { { "rotate", SpineTimeline::Rotate },
        { "translate", SpineTimeline::Translate }, { "scale", SpineTimeline::Scale },
        { "shear", SpineTimeline::Shear }, { "attachment", SpineTimeline::Attachment },
        { "colour", SpineTimeline::Colour }, { "event", SpineTimeline::Event } };
    for (const auto& [text, kind] : kinds) {
        if (name == text) {
            known = true;
            return kind;
        }
    }
    known = false;
    return SpineTimeline::Rotate;
}

void readJsonModel(const rapidjson::Value& root, SpineModel& model)
{
    if (!root.IsObject())
        fail("the skeleton is not an object");
    if (member(root, "constraints"))
        OSTREL_LOG_WARNING("Spine skeleton: constraints are not supported; ignored");

    for (const auto& bone : array(member(root, "bones"), "bones").GetArray()) {
        SpineBoneData data;
        data.name = text(bone, "name", true);
        const std::string parent = text(bone, "parent");
        data.parent = parent.empty() ? -1 : index(model.findBone(parent), parent, "bone");
        data.x = number(bone, "x", 0.f);
        data.y = number(bone, "y", 0.f);
        data.rotation = number(bone, "rotation", 0.f);
        pair(bone, "scale", data.scaleX, data.scaleY);
        pair(bone, "shear", data.shearX, data.shearY);
        model.bones.push_back(std::move(data));
    }
    if (const rapidjson::Value* slots = member(root, "slots")) {
        for (const auto& slot : array(slots, "slots").GetArray()) {
            SpineSlotData data;
            data.name = text(slot, "name", true);
            const std::string bone = text(slot, "bone", true);
            data.bone = index(model.findBone(bone), bone, "bone");
            data.attachment = text(slot, "attachment");
            if (const rapidjson::Value* colour = member(slot, "colour")) {
                const auto& list = array(colour, "colour");
                if (list.Size() != 4)
                    fail("\"colour\" needs four numbers");
                for (rapidjson::SizeType i = 0; i < 4; ++i)
                    data.colour[i] = number(list[i]);
            }
            model.slots.push_back(std::move(data));
        }
    }
    if (const rapidjson::Value* skins = member(root, "skins")) {
        for (const auto& skin : array(skins, "skins").GetArray()) {
            SpineSkinData data;
            data.name = text(skin, "name", true);
            for (const auto& item : array(member(skin, "attachments"), "attachments").GetArray()) {
                SpineAttachment attachment;
                const std::string slot = text(item, "slot", true);
                const int slotIndex = index(model.findSlot(slot), slot, "slot");
                attachment.name = text(item, "name", true);
                attachment.region = text(item, "region");
                if (attachment.region.empty())
                    attachment.region = attachment.name;
                const std::string kind = text(item, "kind", true);
                if (kind == "region") {
                    attachment.kind = SpineAttachment::Region;
                    attachment.x = number(item, "x", 0.f);
                    attachment.y = number(item, "y", 0.f);
                    attachment.rotation = number(item, "rotation", 0.f);
                    pair(item, "scale", attachment.scaleX, attachment.scaleY);
                    pair(item, "size", attachment.width, attachment.height);
                } else if (kind == "mesh") {
                    attachment.kind = SpineAttachment::Mesh;
                    for (const auto& v : array(member(item, "vertices"), "vertices").GetArray())
                        attachment.vertices.push_back(number(v));
                    for (const auto& v : array(member(item, "uvs"), "uvs").GetArray())
                        attachment.uvs.push_back(number(v));
                    for (const auto& v : array(member(item, "triangles"), "triangles").GetArray()) {
                        if (!v.IsUint() || v.GetUint() > 65535)
                            fail("a triangle index is out of range");
                        attachment.triangles.push_back(static_cast<unsigned short>(v.GetUint()));
                    }
                } else {
                    OSTREL_LOG_WARNING(
                        "Spine skeleton: attachment kind %s is not supported; ignored", kind.c_str());
                    continue;
                }
                data.attachments[{ slotIndex, attachment.name }] = std::move(attachment);
            }
            model.skins.push_back(std::move(data));
        }
    }
    if (const rapidjson::Value* events = member(root, "events")) {
        for (const auto& event : array(events, "events").GetArray()) {
            SpineEventData data;
            data.name = text(event, "name", true);
            if (const rapidjson::Value* value = member(event, "int")) {
                if (!value->IsInt())
                    fail("\"int\" is not a whole number");
                data.intValue = value->GetInt();
            }
            data.floatValue = number(event, "float", 0.f);
            data.stringValue = text(event, "string");
            model.events.push_back(std::move(data));
        }
    }
    if (const rapidjson::Value* animations = member(root, "animations")) {
        for (const auto& animation : array(animations, "animations").GetArray()) {
            SpineAnimation data;
            data.name = text(animation, "name", true);
            data.duration = number(animation, "duration", 0.f);
            for (const auto& item : array(member(animation, "timelines"), "timelines").GetArray()) {
                const std::string kindName = text(item, "kind", true);
                bool known = false;
                SpineTimeline timeline;
                timeline.kind = timelineKind(kindName, known);
                if (!known) {
                    OSTREL_LOG_WARNING("Spine skeleton: %s timeline of %s is not supported; ignored",
                        kindName.c_str(), data.name.c_str());
                    continue;
                }
                const bool onSlot
                    = timeline.kind == SpineTimeline::Attachment || timeline.kind == SpineTimeline::Colour;
                if (timeline.kind != SpineTimeline::Event) {
                    const std::string target = text(item, onSlot ? "slot" : "bone", true);
                    timeline.target = onSlot ? index(model.findSlot(target), target, "slot")
                                             : index(model.findBone(target), target, "bone");
                }
                const size_t stride = SpineTimeline::stride(timeline.kind);
                for (const auto& key : array(member(item, "keys"), "keys").GetArray()) {
                    if (!key.IsArray() || key.Size() < 1)
                        fail("a key is not a list");
                    timeline.times.push_back(number(key[0]));
                    if (timeline.kind == SpineTimeline::Attachment || timeline.kind == SpineTimeline::Event) {
                        if (key.Size() != 2 || !(key[1].IsString() || key[1].IsNull()))
                            fail("a key needs a time and a name");
                        const std::string name = key[1].IsNull() ? std::string() : key[1].GetString();
                        if (timeline.kind == SpineTimeline::Event)
                            timeline.events.push_back(index(model.findEvent(name), name, "event"));
                        else
                            timeline.names.push_back(name);
                        continue;
                    }
                    if (key.Size() != stride + 1)
                        fail("a key has the wrong number of values");
                    for (rapidjson::SizeType i = 1; i <= stride; ++i)
                        timeline.values.push_back(number(key[i]));
                }
                data.timelines.push_back(std::move(timeline));
            }
            model.animations.push_back(std::move(data));
        }
    }
}

// ---- binary ----

class Cursor {
public:
    Cursor(const unsigned char* bytes, size_t size)
        : _bytes(bytes)
        , _size(size)
    {
    }
    void need(size_t count) const
    {
        if (count > _size - _at)
            fail("the file ends early");
    }
    uint8_t u8()
    {
        need(1);
        return _bytes[_at++];
    }
    uint16_t u16()
    {
        need(2);
        const uint16_t v = static_cast<uint16_t>(_bytes[_at] | (_bytes[_at + 1] << 8));
        _at += 2;
        return v;
    }
    uint32_t u32()
    {
        need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | _bytes[_at + static_cast<size_t>(i)];
        _at += 4;
        return v;
    }
    float f32()
    {
        const uint32_t bits = u32();
        float v = 0.f;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string str()
    {
        const uint16_t length = u16();
        need(length);
        std::string s(reinterpret_cast<const char*>(_bytes + _at), length);
        _at += length;
        return s;
    }
    void skip(size_t count)
    {
        need(count);
        _at += count;
    }
    size_t position() const { return _at; }
    bool atEnd() const { return _at == _size; }

private:
    const unsigned char* _bytes;
    size_t _size;
    size_t _at = 0;
};

void readBinaryModel(Cursor& in, SpineModel& model)
{
    if (in.u32() != 0x4B535642u) // "BVSK"
        fail("not a skeleton file");
    if (in.u16() != SpineModelReader::kBinaryVersion)
        fail("unknown version");
    for (uint16_t n = in.u16(); n > 0; --n) {
        SpineBoneData bone;
        bone.name = in.str();
        bone.parent = static_cast<int16_t>(in.u16());
        for (float* v :
            { &bone.x, &bone.y, &bone.rotation, &bone.scaleX, &bone.scaleY, &bone.shearX, &bone.shearY })
            *v = in.f32();
        model.bones.push_back(std::move(bone));
    }
    for (uint16_t n = in.u16(); n > 0; --n) {
        SpineSlotData slot;
        slot.name = in.str();
        slot.bone = in.u16();
        slot.attachment = in.str();
        for (float& c : slot.colour)
            c = in.f32();
        model.slots.push_back(std::move(slot));
    }
    for (uint16_t n = in.u16(); n > 0; --n) {
        SpineSkinData skin;
        skin.name = in.str();
        for (uint16_t count = in.u16(); count > 0; --count) {
            SpineAttachment attachment;
            const int slot = in.u16();
            attachment.name = in.str();
            const uint8_t kind = in.u8();
            attachment.region = in.str();
            if (kind == 0) {
                for (float* v : { &attachment.x, &attachment.y, &attachment.rotation, &attachment.scaleX,
                         &attachment.scaleY, &attachment.width, &attachment.height })
                    *v = in.f32();
            } else if (kind == 1) {
                attachment.kind = SpineAttachment::Mesh;
                const size_t vertices = in.u16();
                in.need(vertices * 16);
                for (size_t i = 0; i < vertices * 2; ++i)
                    attachment.vertices.push_back(in.f32());
                for (size_t i = 0; i < vertices * 2; ++i)
                    attachment.uvs.push_back(in.f32());
                const size_t indices = in.u16();
                in.need(indices * 2);
                for (size_t i = 0; i < indices; ++i)
                    attachment.triangles.push_back(in.u16());
            } else {
                fail("unknown attachment kind");
            }
            skin.attachments[{ slot, attachment.name }] = std::move(attachment);
        }
        model.skins.push_back(std::move(skin));
    }
    for (uint16_t n = in.u16(); n > 0; --n) {
        SpineEventData event;
        event.name = in.str();
        event.intValue = static_cast<int32_t>(in.u32());
        event.floatValue = in.f32();
        event.stringValue = in.str();
        model.events.push_back(std::move(event));
    }
    for (uint16_t n = in.u16(); n > 0; --n) {
        SpineAnimation animation;
        animation.name = in.str();
        for (uint16_t count = in.u16(); count > 0; --count) {
            const uint8_t kind = in.u8();
            const uint32_t length = in.u32();
            if (kind > SpineTimeline::Event) {
                OSTREL_LOG_WARNING("Spine skeleton: timeline kind %d of %s is not supported; ignored",
                    static_cast<int>(kind), animation.name.c_str());
                in.skip(length);
                continue;
            }
            const size_t end = in.position() + length;
            SpineTimeline timeline;
            timeline.kind = static_cast<SpineTimeline::Kind>(kind);
            timeline.target = in.u16();
            const size_t stride = SpineTimeline::stride(timeline.kind);
            const size_t keys = in.u16();
            in.need(keys * 4);
            for (size_t k = 0; k < keys; ++k) {
                timeline.times.push_back(in.f32());
                if (timeline.kind == SpineTimeline::Attachment)
                    timeline.names.push_back(in.str());
                else if (timeline.kind == SpineTimeline::Event)
                    timeline.events.push_back(in.u16());
                else
                    for (size_t i = 0; i < stride; ++i)
                        timeline.values.push_back(in.f32());
            }
            if (in.position() != end)
                fail("a timeline's length does not match its keys");
            animation.timelines.push_back(std::move(timeline));
        }
        model.animations.push_back(std::move(animation));
    }
    if (!in.atEnd())
        fail("unexpected bytes after the animations");
}

bool finite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

bool SpineModelReader::finish(SpineModel& model, float scale, std::string* error)
{
    auto bad = [error](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    const int bones = static_cast<int>(model.bones.size());
    const int slots = static_cast<int>(model.slots.size());
    const int events = static_cast<int>(model.events.size());
    if (bones == 0)
        return bad("no bones");
    for (int i = 0; i < bones; ++i) {
        const SpineBoneData& bone = model.bones[static_cast<size_t>(i)];
        if (bone.parent < -1 || bone.parent >= i)
            return bad("bone " + bone.name + " comes before its parent");
        if (!finite({ bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY, bone.shearX, bone.shearY }))
            return bad("bone " + bone.name + " has a value that is not a number");
    }
    for (const SpineSlotData& slot : model.slots) {
        if (slot.bone < 0 || slot.bone >= bones)
            return bad("slot " + slot.name + " names no bone");
        if (!finite(std::vector<float>(slot.colour.begin(), slot.colour.end())))
            return bad("slot " + slot.name + " has a colour that is not a number");
    }
    for (const SpineSkinData& skin : model.skins) {
        for (const auto& [key, attachment] : skin.attachments) {
            if (key.first < 0 || key.first >= slots)
                return bad("attachment " + attachment.name + " names no slot");
            if (!finite({ attachment.x, attachment.y, attachment.rotation, attachment.scaleX,
                    attachment.scaleY, attachment.width, attachment.height })
                || !finite(attachment.vertices) || !finite(attachment.uvs))
                return bad("attachment " + attachment.name + " has a value that is not a number");
            if (attachment.kind == SpineAttachment::Mesh) {
                const size_t count = attachment.vertices.size() / 2;
                if (attachment.vertices.size() % 2 != 0 || attachment.uvs.size() != attachment.vertices.size()
                    || attachment.triangles.size() % 3 != 0 || count > 65535
                    || std::any_of(attachment.triangles.begin(), attachment.triangles.end(),
                        [count](unsigned short i) { return i >= count; }))
                    return bad("mesh " + attachment.name + " is inconsistent");
            }
        }
    }
    for (SpineAnimation& animation : model.animations) {
        if (!std::isfinite(animation.duration) || animation.duration < 0.f)
            return bad("animation " + animation.name + " has a bad duration");
        for (const SpineTimeline& timeline : animation.timelines) {
            const size_t keys = timeline.times.size();
            const int targets = timeline.kind <= SpineTimeline::Shear ? bones : slots;
            if (timeline.kind != SpineTimeline::Event && (timeline.target < 0 || timeline.target >= targets))
                return bad("a timeline of " + animation.name + " names nothing");
            if (!finite(timeline.times) || !finite(timeline.values)
                || timeline.values.size() != keys * SpineTimeline::stride(timeline.kind)
                || (timeline.kind == SpineTimeline::Attachment && timeline.names.size() != keys)
                || (timeline.kind == SpineTimeline::Event && timeline.events.size() != keys))
                return bad("a timeline of " + animation.name + " has malformed keys");
            for (size_t k = 0; k < keys; ++k) {
                if (timeline.times[k] < 0.f || (k > 0 && timeline.times[k] < timeline.times[k - 1]))
                    return bad("a timeline of " + animation.name + " has keys out of order");
            }
            for (int event : timeline.events)
                if (event < 0 || event >= events)
                    return bad("an event key of " + animation.name + " names no event");
            if (keys > 0)
                animation.duration = std::max(animation.duration, timeline.times.back());
        }
    }

    for (SpineBoneData& bone : model.bones) {
        bone.x *= scale;
        bone.y *= scale;
    }
    for (SpineSkinData& skin : model.skins) {
        for (auto& entry : skin.attachments) {
            SpineAttachment& a = entry.second;
            a.x *= scale;
            a.y *= scale;
            a.width *= scale;
            a.height *= scale;
            for (float& v : a.vertices)
                v *= scale;
        }
    }
    for (SpineAnimation& animation : model.animations)
        for (SpineTimeline& timeline : animation.timelines)
            if (timeline.kind == SpineTimeline::Translate)
                for (float& v : timeline.values)
                    v *= scale;
    return true;
}

std::unique_ptr<SpineModel> SpineModelReader::readJson(
    const std::string& text, float scale, std::string* error)
{
    rapidjson::Document document;
    // Iterative: deeply nested input cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        if (error)
            *error = "the JSON is malformed at offset " + std::to_string(document.GetErrorOffset());
        return nullptr;
    }
    auto model = std::make_unique<SpineModel>();
    try {
        readJsonModel(document, *model);
    } catch (const Malformed& malformed) {
        if (error)
            *error = malformed.what;
        return nullptr;
    }
    if (!finish(*model, scale, error))
        return nullptr;
    return model;
}

std::unique_ptr<SpineModel> SpineModelReader::readBinary(
    const unsigned char* bytes, size_t size, float scale, std::string* error)
{
    auto model = std::make_unique<SpineModel>();
    try {
        Cursor cursor(bytes, bytes ? size : 0);
        readBinaryModel(cursor, *model);
    } catch (const Malformed& malformed) {
        if (error)
            *error = malformed.what;
        return nullptr;
    }
    if (!finish(*model, scale, error))
        return nullptr;
    return model;
}

std::unique_ptr<SpineModel> SpineModelReader::readFile(
    const std::string& path, bool binary, float scale, std::string* error)
{
    const kiln::Data data = kiln::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        if (error)
            *error = "cannot read " + path;
        return nullptr;
    }
    if (binary)
        return readBinary(data.getBytes(), static_cast<size_t>(data.getSize()), scale, error);
    return readJson(
        std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())),
        scale, error);
}

} // namespace ostrel::skeleton::spine
