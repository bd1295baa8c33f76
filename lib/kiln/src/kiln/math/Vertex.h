#pragma once

#include "kiln/math/Color.h"
#include "kiln/math/Vec3.h"

#include <cstddef>

namespace kiln {

// Texture coordinates.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// The GPU vertex: position, colour, texture coordinates; 24 bytes at offsets 0, 12, 16.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four vertices in the order top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is shared with the GPU");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "quad layout is shared with the GPU");
static_assert(offsetof(V3F_C4B_T2F, vertices) == 0, "position at byte 0");
static_assert(offsetof(V3F_C4B_T2F, colors) == 12, "colour at byte 12");
static_assert(offsetof(V3F_C4B_T2F, texCoords) == 16, "texture coordinates at byte 16");

} // namespace kiln
