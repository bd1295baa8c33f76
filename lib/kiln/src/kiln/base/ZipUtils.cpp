#include "kiln/base/ZipUtils.h"

#include "kiln/base/Log.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kiln {

namespace {

constexpr ssize_t kHeaderSize = 16;
constexpr ssize_t kFirstBlockSize = 256 * 1024;
// Deflate cannot expand its input more than about 1032 times.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint16_t readBE16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t readBE32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

bool ZipUtils::isKLZBuffer(const unsigned char* buffer, ssize_t length)
{
    if (!buffer || length < kHeaderSize)
        return false;
    return buffer[0] == 'K' && buffer[1] == 'L' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length)
{
    if (!buffer || length < 2)
        return false;
    return buffer[0] == 0x1F && buffer[1] == 0x8B;
}

int ZipUtils::inflateKLZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out)
{
    if (!isKLZBuffer(buffer, length))
        return -1;
    const bool enciphered = buffer[3] == 'p';
    const uint16_t compressionType = readBE16(buffer + 4);
    const uint16_t version = readBE16(buffer + 6);
    if (compressionType != 0)
        return -1;
    if (enciphered ? version != 0 : version > 2)
        return -1;
    if (enciphered) {
        // The cipher's key reaches the program only through a key provider, and there
        // is none: refuse rather than inflate garbage.
        log("kiln: KLZp container cannot be read: no decryption key is configured");
        return -1;
    }

    const uint32_t contentLength = readBE32(buffer + 12);
    const uint64_t bodyLength = static_cast<uint64_t>(length - kHeaderSize);
    if (contentLength > static_cast<uint64_t>(kMaxInflatedSize)
        || contentLength > bodyLength * kMaxDeflateRatio)
        return -1;

    // One spare byte so that an empty content still gets a block of its own.
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(contentLength) + 1));
    if (!block)
        return -1;
    uLongf produced = contentLength;
    const int err = uncompress(block, &produced, buffer + kHeaderSize, static_cast<uLong>(bodyLength));
    // A body that inflates to less than the header says would leave the tail of the
    // block uninitialised: that is as much a failure as a body that does not fit.
    if (err != Z_OK || produced != contentLength) {
        std::free(block);
        *out = nullptr;
        return -1;
    }
    *out = block;
    return static_cast<int>(contentLength);
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out)
{
    return inflateMemoryWithHint(in, inLength, out, kFirstBlockSize);
}

ssize_t ZipUtils::inflateMemoryWithHint(
    const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t outLengthHint)
{
    *out = nullptr;
    if (!in || inLength <= 0 || inLength > std::numeric_limits<uInt>::max() || outLengthHint <= 0
        || outLengthHint > kMaxInflatedSize)
        return 0;

    ssize_t blockSize = outLengthHint;
    *out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(blockSize)));
    if (!*out)
        return 0;

    z_stream stream {};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = *out;
    stream.avail_out = static_cast<uInt>(blockSize);

    const auto fail = [&](bool initialised) -> ssize_t {
        if (initialised)
            inflateEnd(&stream);
        std::free(*out);
        *out = nullptr;
        return 0;
    };

    // 15 window bits plus 32: zlib detects a zlib or a gzip header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return fail(false);

    for (;;) {
        const int err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            const ssize_t produced = blockSize - static_cast<ssize_t>(stream.avail_out);
            inflateEnd(&stream);
            return produced;
        }
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR)
            return fail(true);
        if (stream.avail_out == 0) {
            if (blockSize * 2 > kMaxInflatedSize)
                return fail(true);
            auto* grown = static_cast<unsigned char*>(std::realloc(*out, static_cast<size_t>(blockSize * 2)));
            if (!grown)
                return fail(true);
            *out = grown;
            stream.next_out = grown + blockSize;
            stream.avail_out = static_cast<uInt>(blockSize);
            blockSize *= 2;
            continue;
        }
        // Output space is left, so the input ran out before the end of the stream.
        return fail(true);
    }
}

} // namespace kiln
