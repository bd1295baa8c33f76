#pragma once

#include <sys/types.h>

namespace kiln {

// The engine's decompression helpers: the KLZ container (a 16-byte big-endian header
// and a zlib body) and zlib or gzip streams. Output blocks come from malloc/realloc
// and belong to the caller (free them, or hand them to a Data). Stateless; safe from
// any thread.
class ZipUtils {
public:
    // Largest block any of the inflaters produces. A Data holds a signed 32-bit size, so
    // the doubling inflater cannot grow past this, and a KLZ header asking for more is
    // refused before anything is allocated.
    static constexpr ssize_t kMaxInflatedSize = ssize_t(1) << 30;

    // At least 16 bytes beginning "KLZ!" (plain) or "KLZp" (enciphered).
    static bool isKLZBuffer(const unsigned char* buffer, ssize_t length);
    // At least 2 bytes beginning 0x1F 0x8B.
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // Inflates a KLZ container into a new block of the header's length. Returns that
    // length, or -1 on any failure with `*out` null or untouched. "KLZp" containers
    // are deciphered in place in `buffer`; no key provider exists, so they fail.
    static int inflateKLZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out);

    // Inflates a zlib or gzip stream (detected from its header) into a block that
    // starts at 256 KiB and doubles as needed. Returns the produced size, or 0 on a
    // failure (the block freed, `*out` null). A stream producing nothing returns 0
    // with the block kept.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
    static ssize_t inflateMemoryWithHint(
        const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t outLengthHint);
};

} // namespace kiln
