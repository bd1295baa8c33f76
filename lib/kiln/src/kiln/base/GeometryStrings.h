#pragma once

#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {

// Points, sizes and rectangles written as text in property lists (sprite sheets, layout
// data): "{a,b}" for a point or a size, "{{x,y},{w,h}}" for a rectangle. Numbers are read
// as decimals with at most seven digits after the point. Malformed text (a missing brace,
// a missing or empty number slot, an empty string) gives zero values, never an error.
// Pure functions; any thread.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

} // namespace kiln
