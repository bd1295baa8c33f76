#pragma once

#include <cstddef>

namespace kiln {

// The PNG of the statistics overlay's glyph strip: cells of 12 x 32 pixels for the
// characters from '.' upward, white glyphs with coverage as alpha (tools/stats-digits).
extern const unsigned char kStatsDigitsPng[];
extern const size_t kStatsDigitsPngSize;

} // namespace kiln
