#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The desktop build's effect files (".efk"). The effects authoring tool's own files are
// not readable here; effects are described in this small format instead:
//
//   offset size  field
//   0      4     magic "BVEF"
//   4      2     version, 1 (little-endian, like every number below)
//   6      2     flags: bit 0 the effect uses the distortion pass; other bits 0
//   8      4     duration in seconds, float, finite, above 0 and at most 3600
//   12     2     particle count, at most 1024
//   14     4     particle size in points, float, finite, 0 or more
//   18     4     particle speed in points per second, float, finite
//   22     4     particle colour, R G B A bytes
//   26           end of file (nothing may follow)
namespace efk {

struct EffectData {
    static constexpr size_t kFileSize = 26;
    static constexpr uint16_t kVersion = 1;

    bool distortion = false;
    float duration = 1.0f;
    uint16_t particleCount = 0;
    float particleSize = 0.0f;
    float particleSpeed = 0.0f;
    uint8_t color[4] = { 255, 255, 255, 255 };
};

// Reads an effect file; false with a reason in `error` for anything that is not exactly
// one valid record.
bool parseEffectData(const uint8_t* bytes, size_t size, EffectData& out, std::string& error);
// The file bytes of a record (what the authoring side writes).
std::string serializeEffectData(const EffectData& data);

} // namespace efk
