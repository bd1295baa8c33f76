#include "kiln/base/Base64.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kiln {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
    int8_t value[256];
    DecodeTable()
    {
        for (auto& v : value)
            v = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
};

// Returns false on an error; `*written` is the number of bytes produced.
bool decode(const unsigned char* in, unsigned int length, unsigned char* out, unsigned int* written)
{
    static const DecodeTable table;
    uint32_t accumulator = 0;
    int pending = 0;
    unsigned int n = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            switch (pending) {
            case 1:
                std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing");
                *written = n;
                return false;
            case 2: // 12 bits: one whole byte
                out[n++] = static_cast<unsigned char>(accumulator >> 4);
                break;
            case 3: // 18 bits: two whole bytes
                out[n++] = static_cast<unsigned char>(accumulator >> 10);
                out[n++] = static_cast<unsigned char>(accumulator >> 2);
                break;
            default:
                break;
            }
            *written = n;
            return true;
        }
        const int v = table.value[c];
        if (v < 0)
            continue;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(v);
        if (++pending == 4) {
            out[n++] = static_cast<unsigned char>(accumulator >> 16);
            out[n++] = static_cast<unsigned char>(accumulator >> 8);
            out[n++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            pending = 0;
        }
    }
    // Characters left without a closing "=" are dropped.
    *written = n;
    return true;
}

} // namespace

int base64Encode(const unsigned char* in, unsigned int length, char** out)
{
    const unsigned int outLength = (length + 2) / 3 * 4;
    *out = static_cast<char*>(std::malloc(static_cast<size_t>(outLength) + 1));
    if (!*out)
        return static_cast<int>(outLength);
    char* p = *out;
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *p++ = kAlphabet[(group >> 18) & 63];
        *p++ = kAlphabet[(group >> 12) & 63];
        *p++ = kAlphabet[(group >> 6) & 63];
        *p++ = kAlphabet[group & 63];
    }
    if (length - i == 1) {
        const uint32_t group = uint32_t(in[i]) << 16;
        *p++ = kAlphabet[(group >> 18) & 63];
        *p++ = kAlphabet[(group >> 12) & 63];
        *p++ = '=';
        *p++ = '=';
    } else if (length - i == 2) {
        const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        *p++ = kAlphabet[(group >> 18) & 63];
        *p++ = kAlphabet[(group >> 12) & 63];
        *p++ = kAlphabet[(group >> 6) & 63];
        *p++ = '=';
    }
    *p = '\0';
    return static_cast<int>(outLength);
}

int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out)
{
    *out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) / 4 * 3 + 1));
    if (!*out)
        return 0;
    unsigned int written = 0;
    if (!decode(in, length, *out, &written)) {
        std::printf("Base64Utils: error decoding");
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(written);
}

} // namespace kiln
