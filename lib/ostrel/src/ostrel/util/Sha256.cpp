#include "ostrel/util/Sha256.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98,
    0x71374491,
    0xb5c0fbcf,
    0xe9b5dba5,
    0x3956c25b,
    0x59f111f1,
    0x923f82a4,
    0xab1c5ed5,
    0xd807aa98,
    0x12835b01,
    0x243185be,
    0x550c7dc3,
    0x72be5d74,
    0x80deb1fe,
    0x9bdc06a7,
    0xc19bf174,
    0xe49b69c1,
    0xefbe4786,
    0x0fc19dc6,
    0x240ca1cc,
    0x2de92c6f,
    0x4a7484aa,
    0x5cb0a9dc,
    0x76f988da,
    0x983e5152,
    0xa831c66d,
    0xb00327c8,
    0xbf597fc7,
    0xc6e00bf3,
    0xd5a79147,
    0x06ca6351,
    0x14292967,
    0x27b70a85,
    0x2e1b2138,
    0x4d2c6dfc,
    0x53380d13,
    0x650a7354,
    0x766a0abb,
    0x81c2c92e,
    0x92722c85,
    0xa2bfe8a1,
    0xa81a664b,
    0xc24b8b70,
    0xc76c51a3,
    0xd192e819,
    0xd6990624,
    0xf40e3585,
    0x106aa070,
    0x19a4c116,
    0x1e376c08,
    0x2748774c,
    0x34b0bcb5,
    0x391c0cb3,
    0x4ed8aa4a,
    0x5b9cca4f,
    0x682e6ff3,
    0x748f82ee,
    0x78a5636f,
    0x84c87814,
    0x8cc70208,
    0x90befffa,
    0xa4506ceb,
    0xbef9a3f7,
    0xc67178f2,
};

constexpr uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

void compress(uint32_t* state, const uint8_t* block)
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16)
            | (uint32_t(block[4 * i + 2]) << 8) | uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + ch + kRoundConstants[i] + w[i];
        const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + maj;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

} // namespace

void sha256Init(Sha256Context& context)
{
    static constexpr uint32_t kInitial[8]
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    std::memcpy(context.state, kInitial, sizeof(kInitial));
    context.total = 0;
    context.pending = 0;
}

void sha256Update(Sha256Context& context, const void* bytes, size_t length)
{
    if (length == 0)
        return;
    const auto* input = static_cast<const uint8_t*>(bytes);
    const size_t room = 64 - context.pending;
    const size_t head = std::min(length, room);
    std::memcpy(context.buffer + context.pending, input, head);
    if (context.pending + length < 64) {
        context.pending += static_cast<uint32_t>(length);
        return;
    }
    compress(context.state, context.buffer);
    context.total += 64;
    input += head;
    size_t rest = length - head;
    // Whole blocks straight from the caller's buffer.
    while (rest >= 64) {
        compress(context.state, input);
        context.total += 64;
        input += 64;
        rest -= 64;
    }
    std::memcpy(context.buffer, input, rest);
    context.pending = static_cast<uint32_t>(rest);
}

void sha256Final(Sha256Context& context, uint8_t* digest)
{
    const uint32_t pending = context.pending;
    const size_t blocks = pending < 56 ? 1 : 2;
    std::memset(context.buffer + pending, 0, blocks * 64 - pending);
    context.buffer[pending] = 0x80;
    const uint64_t bits = (context.total + pending) * 8;
    uint8_t* end = context.buffer + blocks * 64;
    for (int i = 0; i < 8; ++i)
        end[-1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    compress(context.state, context.buffer);
    if (blocks == 2)
        compress(context.state, context.buffer + 64);
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<uint8_t>(context.state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(context.state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(context.state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(context.state[i]);
    }
}

void sha256(const void* bytes, size_t length, uint8_t* digest)
{
    Sha256Context context;
    sha256Init(context);
    sha256Update(context, bytes, length);
    sha256Final(context, digest);
}

void hmacSha256(const void* key, size_t keyLength, const void* message, size_t messageLength, uint8_t* output,
    size_t outputLength)
{
    uint8_t block[64] = {};
    if (keyLength > 64)
        sha256(key, keyLength, block);
    else if (keyLength > 0)
        std::memcpy(block, key, keyLength);

    uint8_t pad[64];
    Sha256Context inner;
    sha256Init(inner);
    for (int i = 0; i < 64; ++i)
        pad[i] = block[i] ^ 0x36;
    sha256Update(inner, pad, 64);
    sha256Update(inner, message, messageLength);
    uint8_t innerDigest[32];
    sha256Final(inner, innerDigest);

    Sha256Context outer;
    sha256Init(outer);
    for (int i = 0; i < 64; ++i)
        pad[i] = block[i] ^ 0x5c;
    sha256Update(outer, pad, 64);
    sha256Update(outer, innerDigest, 32);
    uint8_t mac[32];
    sha256Final(outer, mac);
    std::memcpy(output, mac, std::min<size_t>(outputLength, 32));
}

} // namespace ostrel
