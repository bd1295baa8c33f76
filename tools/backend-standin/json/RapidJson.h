#pragma once

// RapidJSON as the stand-in's libraries include it. The stand-in parses with
// rapidjson::kParseFullPrecisionFlag wherever it keeps or answers numbers, so a number
// read, stored and written again is the same number.
//
// RapidJSON 1.1 (Debian's) grows its internal stacks from a null pointer, which clang's
// UndefinedBehaviorSanitizer reports as pointer arithmetic on null; the arithmetic is
// harmless there, so that one check is switched off for RapidJSON's own functions only.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#if defined(__clang__)
#pragma clang attribute pop
#endif
