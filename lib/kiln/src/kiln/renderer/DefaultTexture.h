#pragma once

#include <cstddef>

namespace kiln {

// The built-in "default.png" (a 32 x 32 magenta and black checkerboard), made by
// scripts/make-default-texture.py. Read-only; any thread.
const unsigned char* defaultTexturePng();
size_t defaultTexturePngSize();

} // namespace kiln
