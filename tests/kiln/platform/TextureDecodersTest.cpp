// Software decoders of the compressed GPU formats, checked with hand-made blocks whose
// decoded colours are known exactly.
#include "kiln/platform/AtitcDecoder.h"
#include "kiln/platform/Etc1Decoder.h"
#include "kiln/platform/PvrtcDecoder.h"
#include "kiln/platform/S3tcDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Rgba = std::array<uint8_t, 4>;

Rgba pixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return { pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3] };
}

void putLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A DXT1 colour block with the given endpoints and one 2-bit index for every pixel.
std::array<uint8_t, 8> colourBlock(uint16_t c0, uint16_t c1, uint32_t indices)
{
    std::array<uint8_t, 8> b {};
    putLe16(b.data(), c0);
    putLe16(b.data() + 2, c1);
    putLe32(b.data() + 4, indices);
    return b;
}

TEST(S3tcDecoder, SolidDxt1BlocksGiveExactPixels)
{
    // Two blocks side by side: pure red and pure green (all indices 0).
    std::vector<uint8_t> blocks;
    for (auto c : { uint16_t { 0xF800 }, uint16_t { 0x07E0 } }) {
        auto b = colourBlock(c, 0, 0);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> pixels(8 * 4 * 4, 0xAB);
    kiln::decodeS3tc(blocks.data(), pixels.data(), 8, 4, kiln::S3tcVariant::DXT1);
    EXPECT_EQ(pixelAt(pixels, 8, 0, 0), (Rgba { 248, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 8, 3, 3), (Rgba { 248, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 8, 4, 0), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 8, 7, 3), (Rgba { 0, 255, 0, 255 }));
}

TEST(S3tcDecoder, Dxt1PaletteModes)
{
    // Four-colour mode (c0 > c1): the thirds use (2a + b) * 21 >> 6.
    auto four = colourBlock(0xFFFF, 0x0000, 0xE4); // pixels 0..3 take indices 0, 1, 2, 3
    std::vector<uint8_t> pixels(16 * 4);
    kiln::decodeS3tc(four.data(), pixels.data(), 4, 4, kiln::S3tcVariant::DXT1);
    EXPECT_EQ(pixelAt(pixels, 4, 0, 0), (Rgba { 248, 255, 248, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 1, 0), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 2, 0), (Rgba { 162, 167, 162, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 3, 0), (Rgba { 81, 83, 81, 255 }));

    // Three-colour mode (c0 <= c1): index 2 is the mean, index 3 transparent black.
    auto three = colourBlock(0x0000, 0xF800, 0xE4);
    kiln::decodeS3tc(three.data(), pixels.data(), 4, 4, kiln::S3tcVariant::DXT1);
    EXPECT_EQ(pixelAt(pixels, 4, 2, 0), (Rgba { 124, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 3, 0), (Rgba { 0, 0, 0, 0 }));
}

TEST(S3tcDecoder, Dxt5AlphaEndpointsZeroAnd255)
{
    uint8_t palette[8];
    kiln::s3tc::alphaPalette(0, 255, palette);
    const uint8_t expected[8] = { 0, 255, 51, 102, 153, 204, 0, 255 };
    EXPECT_EQ(0, std::memcmp(palette, expected, 8));

    // The same through a whole block: pixel i takes alpha index i % 8.
    std::array<uint8_t, 16> block {};
    block[0] = 0;
    block[1] = 255;
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= static_cast<uint64_t>(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    auto colour = colourBlock(0xF800, 0, 0);
    std::memcpy(block.data() + 8, colour.data(), 8);
    std::vector<uint8_t> pixels(16 * 4);
    kiln::decodeS3tc(block.data(), pixels.data(), 4, 4, kiln::S3tcVariant::DXT5);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i * 4 + 3], expected[i % 8]) << i;
    EXPECT_EQ(pixels[0], 248); // colour part of DXT5 is always four-colour and opaque
}

TEST(S3tcDecoder, Dxt3ExplicitAlphaAndPartialBlocksUntouched)
{
    std::array<uint8_t, 16> block {};
    for (int i = 0; i < 8; ++i)
        block[i] = 0x5A; // nibbles 0xA, 0x5 alternate
    auto colour = colourBlock(0x001F, 0, 0);
    std::memcpy(block.data() + 8, colour.data(), 8);
    // A 6 x 6 level holds one whole block; the other 20 pixels stay as they were.
    std::vector<uint8_t> pixels(6 * 6 * 4, 0xAB);
    kiln::decodeS3tc(block.data(), pixels.data(), 6, 6, kiln::S3tcVariant::DXT3);
    EXPECT_EQ(pixelAt(pixels, 6, 0, 0), (Rgba { 0, 0, 248, 0xA * 17 }));
    EXPECT_EQ(pixelAt(pixels, 6, 1, 0), (Rgba { 0, 0, 248, 0x5 * 17 }));
    EXPECT_EQ(pixelAt(pixels, 6, 4, 0), (Rgba { 0xAB, 0xAB, 0xAB, 0xAB }));
    EXPECT_EQ(pixelAt(pixels, 6, 0, 4), (Rgba { 0xAB, 0xAB, 0xAB, 0xAB }));

    // Levels of 2 x 2 and 1 x 1 get no pixels at all.
    std::vector<uint8_t> tiny(2 * 2 * 4, 0xCD);
    kiln::decodeS3tc(block.data(), tiny.data(), 2, 2, kiln::S3tcVariant::DXT3);
    EXPECT_EQ(tiny, std::vector<uint8_t>(16, 0xCD));
}

TEST(AtitcDecoder, PlainAndAlphaModes)
{
    // Endpoint 0 (15 bits): red from bits 0-4, green from 4-9, blue from 10-14.
    const uint16_t e0 = 0x1F; // byte 0 = 248, green bits 4-9 = 1 -> 4
    const uint16_t e1 = 0x1F << 11; // blue byte = 248
    auto block = colourBlock(e0, e1, 0xE4);
    std::vector<uint8_t> pixels(16 * 4);
    kiln::decodeAtitc(block.data(), pixels.data(), 4, 4, kiln::AtitcVariant::RGB);
    EXPECT_EQ(pixelAt(pixels, 4, 0, 0), (Rgba { 248, 4, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 3, 0), (Rgba { 0, 0, 248, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 1, 0), (Rgba { 162, 2, 81, 255 }));

    // Mode bit set: index 0 is transparent black, 1 is c0 - c1 / 4, 2 is c0, 3 is c1.
    auto alt = colourBlock(static_cast<uint16_t>(0x8000 | 0x1F), 0x1F, 0xE4);
    kiln::decodeAtitc(alt.data(), pixels.data(), 4, 4, kiln::AtitcVariant::RGB);
    EXPECT_EQ(pixelAt(pixels, 4, 0, 0), (Rgba { 0, 0, 0, 0 }));
    EXPECT_EQ(pixelAt(pixels, 4, 1, 0), (Rgba { 186, 4, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 2, 0), (Rgba { 248, 4, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 4, 3, 0), (Rgba { 248, 0, 0, 255 }));

    // Interpolated alpha comes from the leading alpha block, as in DXT5.
    std::array<uint8_t, 16> withAlpha {};
    withAlpha[0] = 200;
    withAlpha[1] = 100;
    std::memcpy(withAlpha.data() + 8, block.data(), 8);
    kiln::decodeAtitc(withAlpha.data(), pixels.data(), 4, 4, kiln::AtitcVariant::InterpolatedAlpha);
    EXPECT_EQ(pixels[3], 200);
}

// An ETC1 block in individual mode with two 4-bit base colours, or in differential
// mode with a 5-bit base and 3-bit deltas; every pixel uses modifier index `index`.
std::array<uint8_t, 8> etcBlock(
    bool diff, bool flip, const int c1[3], const int c2[3], int table1, int table2, int index)
{
    std::array<uint8_t, 8> b {};
    for (int ch = 0; ch < 3; ++ch)
        b[ch] = static_cast<uint8_t>(diff ? ((c1[ch] << 3) | (c2[ch] & 7)) : ((c1[ch] << 4) | c2[ch]));
    b[3] = static_cast<uint8_t>((table1 << 5) | (table2 << 2) | (diff ? 2 : 0) | (flip ? 1 : 0));
    const uint16_t msb = (index & 2) ? 0xFFFF : 0;
    const uint16_t lsb = (index & 1) ? 0xFFFF : 0;
    b[4] = static_cast<uint8_t>(msb >> 8);
    b[5] = static_cast<uint8_t>(msb);
    b[6] = static_cast<uint8_t>(lsb >> 8);
    b[7] = static_cast<uint8_t>(lsb);
    return b;
}

TEST(Etc1Decoder, IndividualAndDifferentialBlocks)
{
    const int a[3] = { 8, 4, 2 }, b[3] = { 1, 2, 3 };
    auto individual = etcBlock(false, false, a, b, 0, 7, 0);
    std::vector<uint8_t> rgb(4 * 4 * 3);
    ASSERT_EQ(kiln::decodeEtc1Image(individual.data(), rgb.data(), 4, 4, 3, 12), 0);
    // Left half: 0x88, 0x44, 0x22 + 2; right half: 0x11, 0x22, 0x33 + 47.
    EXPECT_EQ((std::array<uint8_t, 3> { rgb[0], rgb[1], rgb[2] }), (std::array<uint8_t, 3> { 138, 70, 36 }));
    EXPECT_EQ((std::array<uint8_t, 3> { rgb[9], rgb[10], rgb[11] }), (std::array<uint8_t, 3> { 64, 81, 98 }));

    const int base[3] = { 31, 0, 10 }, delta[3] = { 7, 2, 0 }; // deltas -1, +2, 0
    auto differential = etcBlock(true, true, base, delta, 0, 0, 1);
    ASSERT_EQ(kiln::decodeEtc1Image(differential.data(), rgb.data(), 4, 4, 3, 12), 0);
    // Flipped: top two rows from the base, bottom two from base + delta; modifier +8.
    EXPECT_EQ((std::array<uint8_t, 3> { rgb[0], rgb[1], rgb[2] }), (std::array<uint8_t, 3> { 255, 8, 90 }));
    const size_t bottom = 3 * 12;
    EXPECT_EQ((std::array<uint8_t, 3> { rgb[bottom], rgb[bottom + 1], rgb[bottom + 2] }),
        (std::array<uint8_t, 3> { 255, 24, 90 }));
}

TEST(Etc1Decoder, PartialBlocksWriteOnlyImagePixelsAndBadPixelSize)
{
    // 6 x 6 pixels read 2 x 2 blocks; rows are 6 * 3 bytes with a guard byte pattern after.
    const int grey[3] = { 8, 8, 8 };
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 4; ++i) {
        auto blk = etcBlock(false, false, grey, grey, 0, 0, 0);
        blocks.insert(blocks.end(), blk.begin(), blk.end());
    }
    const uint32_t stride = 6 * 3;
    std::vector<uint8_t> out(stride * 6 + 16, 0xEE);
    ASSERT_EQ(kiln::decodeEtc1Image(blocks.data(), out.data(), 6, 6, 3, stride), 0);
    for (size_t i = 0; i < stride * 6; ++i)
        ASSERT_EQ(out[i], 138) << i;
    for (size_t i = stride * 6; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE) << i;

    std::vector<uint8_t> untouched(64, 0x11);
    EXPECT_EQ(kiln::decodeEtc1Image(blocks.data(), untouched.data(), 4, 4, 4, 16), -1);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0x11));

    // Pixel size 2 writes RGB565 words.
    std::vector<uint8_t> words(4 * 4 * 2);
    ASSERT_EQ(kiln::decodeEtc1Image(blocks.data(), words.data(), 4, 4, 2, 8), 0);
    const uint16_t w = static_cast<uint16_t>(words[0] | (words[1] << 8));
    EXPECT_EQ(w, ((138 >> 3) << 11) | ((138 >> 2) << 5) | (138 >> 3));
}

TEST(PvrtcDecoder, TwiddledBlockOrder)
{
    // Square grids interleave row bits (even) and column bits (odd).
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(0, 0, 4, 4), 0u);
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(0, 1, 4, 4), 1u);
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(1, 0, 4, 4), 2u);
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(3, 3, 4, 4), 15u);
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(2, 1, 4, 4), 9u);
    // A wide grid puts the remaining column bits above the interleaved ones.
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(2, 0, 4, 2), 4u);
    EXPECT_EQ(kiln::pvrtc::twiddledIndex(3, 1, 4, 2), 7u);
    EXPECT_EQ(kiln::pvrtc::levelSize(64, 64, false), 2048u);
    EXPECT_EQ(kiln::pvrtc::levelSize(1, 1, false), 32u);
    EXPECT_EQ(kiln::pvrtc::levelSize(64, 64, true), 1024u);
}

std::vector<uint8_t> uniformPvrtc(size_t blocks, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> data(blocks * 8);
    for (size_t i = 0; i < blocks; ++i) {
        putLe32(data.data() + i * 8, modulation);
        putLe32(data.data() + i * 8 + 4, colour);
    }
    return data;
}

TEST(PvrtcDecoder, UniformBlocksGiveExactColours)
{
    // Colour A opaque red (5:5:4 with the mode bit clear), colour B opaque green.
    const uint32_t colour = (0x8000u | (31u << 10)) | ((0x8000u | (31u << 5)) << 16);
    struct Case {
        bool is2bpp;
        uint32_t modulation;
        Rgba expected;
    };
    const Case cases[] = {
        { false, 0x00000000, { 255, 0, 0, 255 } }, // weight 0: colour A
        { false, 0xFFFFFFFF, { 0, 255, 0, 255 } }, // weight 8: colour B
        { true, 0x00000000, { 255, 0, 0, 255 } },
        { true, 0xFFFFFFFF, { 0, 255, 0, 255 } },
    };
    for (const Case& c : cases) {
        const int size = 16;
        auto data = uniformPvrtc(kiln::pvrtc::levelSize(size, size, c.is2bpp) / 8, c.modulation, colour);
        uint8_t* out = kiln::decompressPvrtc(data.data(), size, size, c.is2bpp);
        ASSERT_NE(out, nullptr);
        std::vector<uint8_t> pixels(out, out + size * size * 4);
        std::free(out);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(pixelAt(pixels, size, x, y), c.expected) << c.is2bpp << " " << x << "," << y;
    }
    // Translucent colour A: 3-bit alpha 4 widens to 146, 4-bit channels to 0x11 steps.
    const uint32_t translucent = (4u << 12) | (0xFu << 8) | (0x8u << 4) | (0x2u << 1);
    auto data = uniformPvrtc(4, 0, translucent);
    uint8_t* out = kiln::decompressPvrtc(data.data(), 4, 4, false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ((Rgba { out[0], out[1], out[2], out[3] }), (Rgba { 255, 0x88, 0x44, 146 }));
    std::free(out);
}

TEST(PvrtcDecoder, BlockCentresTakeTheirOwnBlockColour)
{
    // 16 x 16 at 4 bpp: a 4 x 4 grid; each block's colour A encodes its grid position.
    std::vector<uint8_t> data(16 * 8);
    for (uint32_t by = 0; by < 4; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx) {
            const uint32_t colour = 0x8000u | ((bx * 8) << 10) | ((by * 8) << 5);
            uint8_t* blk = data.data() + kiln::pvrtc::twiddledIndex(bx, by, 4, 4) * 8;
            putLe32(blk, 0);
            putLe32(blk + 4, colour);
        }
    uint8_t* out = kiln::decompressPvrtc(data.data(), 16, 16, false);
    ASSERT_NE(out, nullptr);
    std::vector<uint8_t> pixels(out, out + 16 * 16 * 4);
    std::free(out);
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const Rgba p = pixelAt(pixels, 16, bx * 4 + 2, by * 4 + 2);
            const uint8_t r = static_cast<uint8_t>(((bx * 8) << 3) | ((bx * 8) >> 2));
            const uint8_t g = static_cast<uint8_t>(((by * 8) << 3) | ((by * 8) >> 2));
            EXPECT_EQ(p, (Rgba { r, g, 0, 255 })) << bx << "," << by;
        }
    EXPECT_EQ(kiln::decompressPvrtc(data.data(), 0, 16, false), nullptr);
}

} // namespace
