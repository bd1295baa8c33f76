#pragma once

#include "kiln/math/Color.h"

#include <cstddef>

namespace ostrel {

// The colour palette that older layout nodes refer to by index (stroke, text and
// gradient colours). Set by the application at start-up; the entries are copied.
// Main thread only.
void setLayoutColourPalette(const kiln::Color3B* entries, size_t count);

// The palette's entry at `index`; white when no palette is set or the index is outside it.
kiln::Color3B getLayoutPaletteColour(int index);

} // namespace ostrel
