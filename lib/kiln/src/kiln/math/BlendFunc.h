#pragma once

#include <cstdint>

namespace kiln {

// Source and destination GL blend factors. {GL_ONE, GL_ZERO} means blending off.
struct BlendFunc {
    uint32_t src = 0;
    uint32_t dst = 0;

    static const BlendFunc DISABLE; // (GL_ONE, GL_ZERO)
    static const BlendFunc ALPHA_PREMULTIPLIED; // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
    static const BlendFunc ADDITIVE; // (GL_SRC_ALPHA, GL_ONE)

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

// The GL enum values, so that this header needs no GL include.
inline constexpr BlendFunc BlendFunc::DISABLE { 1, 0 };
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED { 1, 771 };
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED { 770, 771 };
inline constexpr BlendFunc BlendFunc::ADDITIVE { 770, 1 };

} // namespace kiln
