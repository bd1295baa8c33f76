#pragma once

// Shared facts of the ".klbi" layout format used by the reader and by the writer tool:
// the magic, the version, and the value layout of every property and keyframe type,
// written as one letter per field (f float, u unsigned, i signed, s cached string,
// y byte, b bool). Keeping the layouts in one table keeps writer and reader in step.

#include <cstdint>

namespace kiln::kilnbuilder::klbi {

inline constexpr uint32_t kMagic = 0x6B6C6269; // "iblk" read as a little-endian word
inline constexpr int kVersion = 5;
inline constexpr int kPropertyTypeCount = 28;

enum PropertyType : int {
    kPosition = 0,
    kSize,
    kPoint,
    kPointLock,
    kScaleLock,
    kDegrees,
    kInteger,
    kFloat,
    kFloatVar,
    kCheck,
    kSpriteFrame,
    kTexture,
    kByte,
    kColor3,
    kColor4FVar,
    kFlip,
    kBlendFunc,
    kFntFile,
    kText,
    kFontTTF,
    kIntegerLabeled,
    kBlock,
    kAnimation,
    kKLBFile,
    kString,
    kBlockControl,
    kFloatScale,
    kFloatXY
};

// Field letters of a property's value, by property type; null for an unknown type.
inline const char* propertyFields(int type)
{
    static const char* const kFields[kPropertyTypeCount]
        = { "ffu", "ffu", "ff", "ff", "ffu", "f", "i", "f", "ff", "b", "ss", "s", "y", "yyy", "ffffffff",
              "bb", "uu", "s", "s", "s", "i", "su", "ss", "s", "s", "suu", "fu", "ff" };
    return type >= 0 && type < kPropertyTypeCount ? kFields[type] : nullptr;
}

// Field letters of a keyframe value, by the track's property type.
inline const char* keyframeFields(int type)
{
    switch (type) {
    case kPosition:
    case kScaleLock:
    case kFloatXY:
        return "ff";
    case kDegrees:
        return "f";
    case kCheck:
        return "b";
    case kSpriteFrame:
        return "ss";
    case kByte:
        return "y";
    case kColor3:
        return "yyy";
    default:
        return "";
    }
}

inline bool easingHasOption(int easing)
{
    return easing >= 2 && easing <= 7;
}

} // namespace kiln::kilnbuilder::klbi
