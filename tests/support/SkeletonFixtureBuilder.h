#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace brimvale::test::skeleton
