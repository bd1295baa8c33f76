#include "support/SkeletonFixtureBuilder.h"

#include <cstring>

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

} // namespace brimvale::test::skeleton
