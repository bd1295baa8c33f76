#include "ostrel/efk/EffectData.h"

#include <cmath>
#include <cstring>

namespace efk {

namespace {

uint16_t readU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

float readF32(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void writeU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void writeF32(std::string& out, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xff));
}

} // namespace

bool parseEffectData(const uint8_t* bytes, size_t size, EffectData& out, std::string& error)
{
    if (!bytes || size < EffectData::kFileSize) {
        error = "effect file too short";
        return false;
    }
    if (size > EffectData::kFileSize) {
        error = "effect file has trailing bytes";
        return false;
    }
    if (std::memcmp(bytes, "BVEF", 4) != 0) {
        error = "not an effect file";
        return false;
    }
    if (readU16(bytes + 4) != EffectData::kVersion) {
        error = "unknown effect file version";
        return false;
    }
    const uint16_t flags = readU16(bytes + 6);
    if (flags & ~1u) {
        error = "unknown effect flags";
        return false;
    }
    EffectData data;
    data.distortion = (flags & 1u) != 0;
    data.duration = readF32(bytes + 8);
    data.particleCount = readU16(bytes + 12);
    data.particleSize = readF32(bytes + 14);
    data.particleSpeed = readF32(bytes + 18);
    std::memcpy(data.color, bytes + 22, 4);
    if (!std::isfinite(data.duration) || data.duration <= 0.0f || data.duration > 3600.0f) {
        error = "bad effect duration";
        return false;
    }
    if (data.particleCount > 1024) {
        error = "too many particles";
        return false;
    }
    if (!std::isfinite(data.particleSize) || data.particleSize < 0.0f || !std::isfinite(data.particleSpeed)) {
        error = "bad particle parameters";
        return false;
    }
    out = data;
    return true;
}

std::string serializeEffectData(const EffectData& data)
{
    std::string out = "BVEF";
    writeU16(out, EffectData::kVersion);
    writeU16(out, data.distortion ? 1 : 0);
    writeF32(out, data.duration);
    writeU16(out, data.particleCount);
    writeF32(out, data.particleSize);
    writeF32(out, data.particleSpeed);
    out.append(reinterpret_cast<const char*>(data.color), 4);
    return out;
}

} // namespace efk
