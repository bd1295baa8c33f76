#pragma once

#include <cstddef>
#include <cstdint>

// OpenSSL's digest context, kept opaque so that callers do not see OpenSSL's headers.
struct evp_md_ctx_st;

namespace ostrel {

// SHA-256 (FIPS 180-4) over a caller-owned context: init, any number of updates in
// message order, final. The work is OpenSSL's: the context holds one EVP digest
// context, created by sha256Init and freed by sha256Final, or by the destructor when
// the digest is never finished. Move-only; one context per thread at a time.
class Sha256Context {
public:
    Sha256Context() = default;
    Sha256Context(const Sha256Context&) = delete;
    Sha256Context& operator=(const Sha256Context&) = delete;
    Sha256Context(Sha256Context&& other) noexcept;
    Sha256Context& operator=(Sha256Context&& other) noexcept;
    ~Sha256Context();

private:
    friend void sha256Init(Sha256Context& context);
    friend void sha256Update(Sha256Context& context, const void* bytes, size_t length);
    friend void sha256Final(Sha256Context& context, uint8_t* digest);
    void release();

    evp_md_ctx_st* digest = nullptr;
};

constexpr size_t kSha256DigestSize = 32;

// Starts (or restarts) a digest.
void sha256Init(Sha256Context& context);
// Any length, 0 included. A context that was not initialised starts a fresh digest.
void sha256Update(Sha256Context& context, const void* bytes, size_t length);
// Writes the 32-byte digest; the context is spent afterwards (the next update or init
// starts a new message).
void sha256Final(Sha256Context& context, uint8_t* digest);
void sha256(const void* bytes, size_t length, uint8_t* digest);

// HMAC-SHA256 (RFC 2104); writes the first outputLength bytes (at most 32) of the MAC.
void hmacSha256(const void* key, size_t keyLength, const void* message, size_t messageLength, uint8_t* output,
    size_t outputLength);

} // namespace ostrel
