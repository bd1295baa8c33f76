#include "support/SkeletonFixtureBuilder.h"

#include <cstring>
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
