#pragma once

#include <cstddef>

namespace kiln::extension {

// The PNGs of the activity indicator's looks (tools/spinner-images): look 0 is 144 x 144
// (twelve spokes, turned in steps), look 1 is 100 x 100 (a ring, turned smoothly).
extern const unsigned char kSpinnerLook0Png[];
extern const size_t kSpinnerLook0PngSize;
extern const unsigned char kSpinnerLook1Png[];
extern const size_t kSpinnerLook1PngSize;

} // namespace kiln::extension
