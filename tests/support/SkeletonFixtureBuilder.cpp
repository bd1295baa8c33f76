#include "support/SkeletonFixtureBuilder.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace brimvale::test::skeleton {

void ByteWriter::u16(uint16_t v)
{
    u8(uint8_t(v & 0xff));
    u8(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        u8(uint8_t((v >> (8 * i)) & 0xff));
}

void ByteWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::text16(const std::string& text)
{
    i16(static_cast<int16_t>(text.size()));
    for (char c : text)
        u16(static_cast<unsigned char>(c));
}

void ByteWriter::cstr(const std::string& text)
{
    bytes.append(text);
    u8(0);
}

void ByteWriter::patchU32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string writePartTrackFile(const std::vector<PartTrackAnimation>& animations)
{
    ByteWriter w;
    for (const auto& anim : animations) {
        size_t offsetAt = 0;
        if (anim.version == 0) {
            w.text16(anim.name);
        } else {
            w.i16(static_cast<int16_t>(-anim.version));
            offsetAt = w.size();
            w.i32(0);
            w.text16(anim.name);
        }
        w.text16(anim.prefix);
        w.i32(anim.frameCount);
        if (anim.version > 0) {
            w.i32(static_cast<int32_t>(anim.labels.size()));
            for (const auto& [frame, label] : anim.labels) {
                w.i32(frame);
                w.text16(label);
            }
        }
        if (anim.version > 1) {
            w.i32(static_cast<int32_t>(anim.declarations.size()));
            for (const auto& [part, text] : anim.declarations) {
                w.i32(part);
                w.text16(text);
            }
        }
        if (anim.version > 0) {
            w.bytes.append(anim.extraSection);
            w.patchU32(offsetAt, static_cast<uint32_t>(w.size()));
        }
        w.i32(static_cast<int32_t>(anim.parts.size()));
        for (const auto& part : anim.parts) {
            w.text16(part.name);
            w.i32(part.id);
            int32_t total = 0;
            for (const auto& f : part.frames)
                total += f.duration;
            w.i32(part.frameCount >= 0 ? part.frameCount : total);
            for (const auto& f : part.frames) {
                w.i32(0);
                w.i32(f.duration);
                w.f32(f.visibility);
                w.f32(0.f);
                w.f32(0.f);
                w.f32(f.x);
                w.f32(f.y);
                for (int i = 0; i < 4; ++i)
                    w.f32(0.f);
            }
        }
    }
    return w.bytes;
}

std::string writeXmlAtlas(
    const std::string& imagePath, const std::vector<AtlasImage>& images, const std::string& name, float scale)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << imagePath << "\"";
    if (!name.empty())
        out << " name=\"" << name << "\"";
    if (scale != 0.f)
        out << " scale=\"" << scale << "\"";
    out << ">\n";
    for (const auto& image : images) {
        out << "  <SubTexture name=\"" << image.name << "\" x=\"" << image.x << "\" y=\"" << image.y
            << "\" width=\"" << image.width << "\" height=\"" << image.height << "\"";
        if (image.trimmed)
            out << " frameX=\"" << image.frameX << "\" frameY=\"" << image.frameY << "\" frameWidth=\""
                << image.frameWidth << "\" frameHeight=\"" << image.frameHeight << "\"";
        out << "/>\n";
    }
    out << "</TextureAtlas>\n";
    return out.str();
}

std::string writePlistAtlas(const std::string& textureFileName, const std::vector<AtlasImage>& images,
    float metadataScale, const std::map<std::string, float>& scales)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const auto& image : images) {
        const float sw = image.trimmed ? image.frameWidth : image.width;
        const float sh = image.trimmed ? image.frameHeight : image.height;
        out << "<key>" << image.name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << image.x << "," << image.y << "},{" << image.width << ","
            << image.height << "}}</string>\n"
            << "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
            << "<key>sourceColorRect</key><string>{{0,0},{" << image.width << "," << image.height
            << "}}</string>\n"
            << "<key>sourceSize</key><string>{" << sw << "," << sh << "}</string>\n</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>textureFileName</key><string>" << textureFileName << "</string>\n";
    if (metadataScale != 0.f)
        out << "<key>scale</key><real>" << metadataScale << "</real>\n";
    out << "</dict>\n";
    if (!scales.empty()) {
        out << "<key>scales</key>\n<dict>\n";
        for (const auto& [key, value] : scales)
            out << "<key>" << key << "</key><real>" << value << "</real>\n";
        out << "</dict>\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

std::string writePack(const Pack& pack)
{
    ByteWriter w;
    w.u32(pack.magic);
    w.u32(0);
    w.u32(0);
    w.u32(static_cast<uint32_t>(pack.animations.size()));
    std::vector<size_t> offsetAt;
    for (const auto& anim : pack.animations) {
        w.u32(anim.id);
        offsetAt.push_back(w.size());
        w.u32(0);
    }
    w.u32(static_cast<uint32_t>(pack.roots.size()));
    for (uint32_t id : pack.roots)
        w.u32(id);
    w.u32(static_cast<uint32_t>(pack.containers.size()));
    for (uint32_t id : pack.containers)
        w.u32(id);
    w.u32(static_cast<uint32_t>(pack.curves.size()));
    for (const auto& curve : pack.curves) {
        w.u32(static_cast<uint32_t>(curve.size()));
        for (const auto& [x, y] : curve) {
            w.f32(x);
            w.f32(y);
        }
    }
    for (size_t i = 0; i < pack.animations.size(); ++i) {
        const auto& anim = pack.animations[i];
        w.patchU32(offsetAt[i], static_cast<uint32_t>(w.size()));
        w.u32(anim.recordId ? anim.recordId : anim.id);
        w.u32(static_cast<uint32_t>(anim.layers.size()));
        for (const auto& layer : anim.layers) {
            w.u32(layer.frameCount);
            w.u32(static_cast<uint32_t>(layer.keyframes.size()));
            for (const auto& key : layer.keyframes) {
                w.u32(key.startFrame);
                w.u32(key.duration);
                w.u32(key.tweenType);
                w.u32(key.curveIndex);
                w.cstr(key.label);
                w.u32(static_cast<uint32_t>(key.elements.size()));
                for (const auto& e : key.elements) {
                    w.u32(e.id);
                    w.u16(e.tag);
                    for (int pad = 0; pad < 6; ++pad)
                        w.u8(0);
                    for (float v : { e.pivotX, e.pivotY, e.x, e.y, e.scaleX, e.scaleY, e.skewY, e.skewX })
                        w.f32(v);
                    w.u32(e.loopCode);
                    w.u32(e.firstFrame);
                    w.u32(e.symbolCode);
                }
            }
        }
    }
    return w.bytes;
}

} // namespace brimvale::test::skeleton

namespace brimvale::test::spine_fixture {

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(float v)
{
    std::ostringstream out;
    out << std::setprecision(9) << v;
    return out.str();
}

std::string numbers(const std::vector<float>& values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + number(values[i]);
    return out + "]";
}

template <typename T> int indexOf(const std::vector<T>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int kindCode(const std::string& kind)
{
    static const char* kinds[] = { "rotate", "translate", "scale", "shear", "attachment", "colour", "event" };
    for (int i = 0; i < 7; ++i)
        if (kind == kinds[i])
            return i;
    return 9;
}

void str(skeleton::ByteWriter& w, const std::string& text)
{
    w.u16(static_cast<uint16_t>(text.size()));
    w.bytes += text;
}

} // namespace

std::string writeJson(const Skeleton& s)
{
    std::ostringstream out;
    out << "{\"bones\":[";
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const Bone& b = s.bones[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(b.name);
        if (!b.parent.empty())
            out << ",\"parent\":" << quoted(b.parent);
        out << ",\"x\":" << number(b.x) << ",\"y\":" << number(b.y) << ",\"rotation\":" << number(b.rotation)
            << ",\"scale\":" << numbers({ b.scaleX, b.scaleY })
            << ",\"shear\":" << numbers({ b.shearX, b.shearY }) << "}";
    }
    out << "],\"slots\":[";
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const Slot& slot = s.slots[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(slot.name) << ",\"bone\":" << quoted(slot.bone);
        if (!slot.attachment.empty())
            out << ",\"attachment\":" << quoted(slot.attachment);
        out << ",\"colour\":" << numbers(slot.colour) << "}";
    }
    out << "],\"skins\":[";
    for (size_t i = 0; i < s.skins.size(); ++i) {
        out << (i ? "," : "") << "{\"name\":" << quoted(s.skins[i].name) << ",\"attachments\":[";
        for (size_t j = 0; j < s.skins[i].attachments.size(); ++j) {
            const Attachment& a = s.skins[i].attachments[j];
            out << (j ? "," : "") << "{\"slot\":" << quoted(a.slot) << ",\"name\":" << quoted(a.name);
            if (!a.region.empty())
                out << ",\"region\":" << quoted(a.region);
            if (a.mesh) {
                out << ",\"kind\":\"mesh\",\"vertices\":" << numbers(a.vertices)
                    << ",\"uvs\":" << numbers(a.uvs) << ",\"triangles\":[";
                for (size_t t = 0; t < a.triangles.size(); ++t)
                    out << (t ? "," : "") << a.triangles[t];
                out << "]}";
            } else {
                out << ",\"kind\":\"region\",\"x\":" << number(a.x) << ",\"y\":" << number(a.y)
                    << ",\"rotation\":" << number(a.rotation)
                    << ",\"scale\":" << numbers({ a.scaleX, a.scaleY })
                    << ",\"size\":" << numbers({ a.width, a.height }) << "}";
            }
        }
        out << "]}";
    }
    out << "],\"events\":[";
    for (size_t i = 0; i < s.events.size(); ++i) {
        const Event& e = s.events[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(e.name) << ",\"int\":" << e.intValue
            << ",\"float\":" << number(e.floatValue) << ",\"string\":" << quoted(e.stringValue) << "}";
    }
    out << "],\"animations\":[";
    for (size_t i = 0; i < s.animations.size(); ++i) {
        const Animation& a = s.animations[i];
        out << (i ? "," : "") << "{\"name\":" << quoted(a.name) << ",\"timelines\":[";
        for (size_t j = 0; j < a.timelines.size(); ++j) {
            const Timeline& t = a.timelines[j];
            const bool onSlot = t.kind == "attachment" || t.kind == "colour";
            out << (j ? "," : "") << "{\"kind\":" << quoted(t.kind);
            if (t.kind != "event")
                out << ",\"" << (onSlot ? "slot" : "bone") << "\":" << quoted(t.target);
            out << ",\"keys\":[";
            for (size_t k = 0; k < t.keys.size(); ++k) {
                const Key& key = t.keys[k];
                out << (k ? "," : "") << "[" << number(key.time);
                if (t.kind == "attachment")
                    out << "," << (key.name.empty() ? std::string("null") : quoted(key.name));
                else if (t.kind == "event")
                    out << "," << quoted(key.name);
                else
                    for (float v : key.values)
                        out << "," << number(v);
                out << "]";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::string writeBinary(const Skeleton& s)
{
    skeleton::ByteWriter w;
    w.bytes = "BVSK";
    w.u16(1);
    w.u16(static_cast<uint16_t>(s.bones.size()));
    for (const Bone& b : s.bones) {
        str(w, b.name);
        w.i16(static_cast<int16_t>(b.parent.empty() ? -1 : indexOf(s.bones, b.parent)));
        for (float v : { b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY })
            w.f32(v);
    }
    w.u16(static_cast<uint16_t>(s.slots.size()));
    for (const Slot& slot : s.slots) {
        str(w, slot.name);
        w.u16(static_cast<uint16_t>(indexOf(s.bones, slot.bone)));
        str(w, slot.attachment);
        for (float v : slot.colour)
            w.f32(v);
    }
    w.u16(static_cast<uint16_t>(s.skins.size()));
    for (const Skin& skin : s.skins) {
        str(w, skin.name);
        w.u16(static_cast<uint16_t>(skin.attachments.size()));
        for (const Attachment& a : skin.attachments) {
            w.u16(static_cast<uint16_t>(indexOf(s.slots, a.slot)));
            str(w, a.name);
            w.u8(a.mesh ? 1 : 0);
            str(w, a.region.empty() ? a.name : a.region);
            if (a.mesh) {
                w.u16(static_cast<uint16_t>(a.vertices.size() / 2));
                for (float v : a.vertices)
                    w.f32(v);
                for (float v : a.uvs)
                    w.f32(v);
                w.u16(static_cast<uint16_t>(a.triangles.size()));
                for (uint16_t i : a.triangles)
                    w.u16(i);
            } else {
                for (float v : { a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.width, a.height })
                    w.f32(v);
            }
        }
    }
    w.u16(static_cast<uint16_t>(s.events.size()));
    for (const Event& e : s.events) {
        str(w, e.name);
        w.i32(e.intValue);
        w.f32(e.floatValue);
        str(w, e.stringValue);
    }
    w.u16(static_cast<uint16_t>(s.animations.size()));
    for (const Animation& a : s.animations) {
        str(w, a.name);
        w.u16(static_cast<uint16_t>(a.timelines.size()));
        for (const Timeline& t : a.timelines) {
            const int kind = kindCode(t.kind);
            const bool onSlot = t.kind == "attachment" || t.kind == "colour";
            skeleton::ByteWriter body;
            body.u16(static_cast<uint16_t>(t.kind == "event"
                    ? 0
                    : std::max(0, onSlot ? indexOf(s.slots, t.target) : indexOf(s.bones, t.target))));
            body.u16(static_cast<uint16_t>(t.keys.size()));
            for (const Key& key : t.keys) {
                body.f32(key.time);
                if (kind == 4)
                    str(body, key.name);
                else if (kind == 6)
                    body.u16(static_cast<uint16_t>(indexOf(s.events, key.name)));
                else
                    for (float v : key.values)
                        body.f32(v);
            }
            w.u8(static_cast<uint8_t>(kind));
            w.u32(static_cast<uint32_t>(body.size()));
            w.bytes += body.bytes;
        }
    }
    return w.bytes;
}

Skeleton singleRegionSkeleton(float width, float height, const std::string& animationName, float seconds)
{
    Skeleton skeleton;
    Bone root;
    root.name = "root";
    skeleton.bones = { root };
    Slot slot;
    slot.name = "logo";
    slot.bone = "root";
    slot.attachment = "logo";
    skeleton.slots = { slot };
    Attachment logo;
    logo.slot = "logo";
    logo.name = "logo";
    logo.width = width;
    logo.height = height;
    Skin skin;
    skin.name = "default";
    skin.attachments = { logo };
    skeleton.skins = { skin };
    if (!animationName.empty()) {
        Animation animation;
        animation.name = animationName;
        Timeline rotate;
        rotate.kind = "rotate";
        rotate.target = "root";
        rotate.keys = { { 0.f, { 0.f }, "" }, { seconds, { 10.f }, "" } };
        animation.timelines = { rotate };
        skeleton.animations = { animation };
    }
    return skeleton;
}

std::string writeAtlas(const std::string& page, const std::vector<skeleton::AtlasImage>& regions)
{
    std::ostringstream out;
    out << "# written by the test fixtures\npage " << page << "\n";
    for (const auto& r : regions)
        out << "region " << r.name << " " << r.x << " " << r.y << " " << r.width << " " << r.height << "\n";
    return out.str();
}

} // namespace brimvale::test::spine_fixture
