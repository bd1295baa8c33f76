#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel {

// SHA-256 (FIPS 180-4) over a caller-owned context: init, any number of updates in
// message order, final. The message length is counted in 64 bits, so every input size
// gets the standard digest. Nothing is allocated; reentrant.
struct Sha256Context {
    uint64_t total = 0; // bytes already compressed (a multiple of 64)
    uint32_t pending = 0; // bytes waiting in the buffer (0..63)
    uint8_t buffer[128] = {}; // the second half lets the final padding span two blocks
    uint32_t state[8] = {};
};

constexpr size_t kSha256DigestSize = 32;

void sha256Init(Sha256Context& context);
void sha256Update(Sha256Context& context, const void* bytes, size_t length);
// Writes the 32-byte digest; the context is spent afterwards.
void sha256Final(Sha256Context& context, uint8_t* digest);
void sha256(const void* bytes, size_t length, uint8_t* digest);

// HMAC-SHA256 (RFC 2104) with a 64-byte block; writes the first outputLength bytes
// (at most 32) of the MAC.
void hmacSha256(const void* key, size_t keyLength, const void* message, size_t messageLength, uint8_t* output,
    size_t outputLength);

} // namespace ostrel
