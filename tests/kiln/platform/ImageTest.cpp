// kiln::Image: format detection, the library decoders, the TGA reader, the GPU
// containers and their software fallbacks, and what each does with bad input.
#include "kiln/platform/Image.h"
#include "TestImages.h"
#include "kiln/base/Configuration.h"
#include "kiln/platform/PvrtcDecoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiln::Image;
using PF = kiln::Texture2D::PixelFormat;
using kiln_test::Bytes;

// An image decoded from bytes, released at scope end.
struct Decoded {
    Image* image = new Image();
    bool ok = false;
    explicit Decoded(const Bytes& bytes)
    {
        ok = image->initWithImageData(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    }
    ~Decoded() { image->release(); }
    std::vector<uint8_t> pixels() const
    {
        return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
    }
};

void setCapability(const char* key, bool on)
{
    kiln::Configuration::getInstance()->setValue(key, on ? "true" : "false");
}

// Resets the GPU capabilities every test here relies on.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key :
            { "gl.supports_S3TC", "gl.supports_ATITC", "gl.supports_PVRTC", "gl.supports_BGRA8888" })
            setCapability(key, false);
    }
};

uint8_t premul(uint8_t c, uint8_t a)
{
    return static_cast<uint8_t>((c * (a + 1)) >> 8);
}

TEST_F(ImageTest, PngColourTypesMapToPixelFormats)
{
    struct Case {
        const char* name;
        Bytes file;
        PF format;
        bool premultiplied;
        std::vector<uint8_t> expected;
    };
    const std::vector<uint8_t> rgba = { 200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255, 0, 0, 0, 0 };
    std::vector<uint8_t> rgbaPremul;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgbaPremul.insert(rgbaPremul.end(),
            { premul(rgba[i], rgba[i + 3]), premul(rgba[i + 1], rgba[i + 3]),
                premul(rgba[i + 2], rgba[i + 3]), rgba[i + 3] });
    const std::vector<uint8_t> rgb = { 1, 2, 3, 250, 251, 252, 7, 8, 9, 100, 110, 120 };
    const std::vector<uint8_t> grey = { 0, 85, 170, 255 };
    const std::vector<uint8_t> greyAlpha = { 10, 20, 30, 40, 50, 60, 70, 80 };
    // Palette: opaque red, half-transparent green; tRNS gives alpha 255 and 100.
    const std::vector<uint8_t> palette = { 255, 0, 0, 0, 255, 0 };
    const std::vector<uint8_t> trns = { 255, 100 };
    const std::vector<uint8_t> paletted
        = { 255, 0, 0, 255, 0, premul(255, 100), 0, 100, 0, premul(255, 100), 0, 100, 255, 0, 0, 255 };

    const Case cases[] = {
        { "rgba", kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, rgba), PF::RGBA8888, true,
            rgbaPremul },
        { "rgb", kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_RGB, rgb), PF::RGB888, false, rgb },
        { "grey", kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_GRAY, grey), PF::I8, false, grey },
        { "grey+alpha", kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, greyAlpha), PF::AI88, false,
            greyAlpha },
        { "palette+tRNS", kiln_test::encodePalettePng(2, 2, palette, trns, { 0, 1, 1, 0 }), PF::RGBA8888,
            true, paletted },
        // 2-bit grey (values 0..3, packed) expands to 8-bit intensities.
        { "grey2", kiln_test::encodePng(4, 1, PNG_COLOR_TYPE_GRAY, { 0x1B }, 2), PF::I8, false,
            { 0, 85, 170, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(d.image->getRenderFormat(), c.format);
        EXPECT_EQ(d.image->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(d.pixels(), c.expected);
    }
}

TEST_F(ImageTest, WrappedPngDecodesLikeThePlainFile)
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 7);
    const Bytes plain = kiln_test::encodePng(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
    Decoded reference(plain);
    ASSERT_TRUE(reference.ok);
    for (const Bytes& wrapped : { kiln_test::gzipWrap(plain), kiln_test::klzWrap(plain) }) {
        Decoded d(wrapped);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(d.pixels(), reference.pixels());
    }
}

TEST_F(ImageTest, FormatDetectionNeedsMoreThanTheSignature)
{
    const unsigned char png8[8] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
    EXPECT_FALSE(Image::isPng(png8, 8));
    unsigned char png9[9] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0 };
    EXPECT_TRUE(Image::isPng(png9, 9));
    const unsigned char jpg4[4] = { 0xFF, 0xD8, 0xFF, 0xE0 };
    EXPECT_FALSE(Image::isJpg(jpg4, 4));
    const unsigned char tiff[5] = { 'M', 'M', 0, 42, 0 };
    EXPECT_TRUE(Image::isTiff(tiff, 5));

    Image* image = new Image();
    EXPECT_FALSE(image->initWithImageData(png8, 8));
    image->release();
}

TEST_F(ImageTest, BadPngInputFails)
{
    std::vector<uint8_t> rgb(8 * 8 * 3, 77);
    const Bytes png = kiln_test::encodePng(8, 8, PNG_COLOR_TYPE_RGB, rgb);
    EXPECT_FALSE(Decoded(png.substr(0, png.size() / 2)).ok);
    EXPECT_FALSE(Decoded(png.substr(0, 20)).ok);

    // A header claiming 100000 x 100000 pixels is refused before anything is allocated
    // for the pixels (the sanitizer's allocation limit would fire otherwise).
    Bytes huge = png.substr(0, 33);
    const uint32_t side = 100000;
    for (int offset : { 16, 20 })
        for (int i = 0; i < 4; ++i)
            huge[offset + i] = static_cast<char>(side >> (24 - 8 * i));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    huge += png.substr(33);
    EXPECT_FALSE(Decoded(huge).ok);
}

TEST_F(ImageTest, JpegGreyAndColour)
{
    std::vector<uint8_t> grey(16 * 16, 128);
    Decoded g(kiln_test::encodeJpeg(16, 16, 1, grey));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.image->getFileType(), Image::Format::JPG);
    EXPECT_EQ(g.image->getRenderFormat(), PF::I8);
    EXPECT_EQ(g.image->getDataLen(), 16 * 16);
    EXPECT_NEAR(g.pixels()[0], 128, 1);

    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 16; ++i)
        rgb.insert(rgb.end(), { 200, 30, 60 });
    Decoded c(kiln_test::encodeJpeg(16, 16, 3, rgb));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(c.image->getDataLen(), 16 * 16 * 3);
    EXPECT_NEAR(c.pixels()[0], 200, 3);
    EXPECT_NEAR(c.pixels()[1], 30, 3);

    Bytes corrupt = kiln_test::encodeJpeg(16, 16, 3, rgb);
    corrupt = corrupt.substr(0, 2) + std::string(200, '\x55');
    EXPECT_FALSE(Decoded(corrupt).ok);
}

TEST_F(ImageTest, TiffIsPremultipliedRgba)
{
    const std::vector<uint8_t> rgba = { 200, 100, 50, 128, 10, 20, 30, 255, 255, 255, 255, 0, 0, 0, 0, 255 };
    Decoded d(kiln_test::encodeTiffRgba(2, 2, rgba));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getFileType(), Image::Format::TIFF);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(d.image->hasPremultipliedAlpha());
    const auto p = d.pixels();
    EXPECT_NEAR(p[0], 100, 1); // 200 * 128 / 255
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(
        (std::vector<uint8_t>(p.begin() + 4, p.begin() + 8)), (std::vector<uint8_t> { 10, 20, 30, 255 }));
    EXPECT_EQ(p[11], 0);

    const Bytes garbage = std::string("II*\0", 4) + std::string(64, '\xAB');
    EXPECT_FALSE(Decoded(garbage).ok);
}

TEST_F(ImageTest, TiffWhosePixelsCannotBeReadIsTransparent)
{
    // Point the strip offsets (tag 273) of a valid file past its end: the file opens,
    // the RGBA read fails, and the image holds defined, transparent pixels.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    Bytes file = kiln_test::encodeTiffRgba(4, 4, rgba);
    auto le16 = [&](size_t at) {
        return static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8);
    };
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(le16(at)) | (static_cast<uint32_t>(le16(at + 2)) << 16);
    };
    const size_t ifd = le32(4);
    const int entries = le16(ifd);
    bool patched = false;
    for (int i = 0; i < entries; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        if (le16(entry) == 273) {
            for (int b = 0; b < 4; ++b)
                file[entry + 8 + b] = static_cast<char>(0xF0);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    Decoded d(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(d.pixels(), std::vector<uint8_t>(4 * 4 * 4, 0));
}

TEST_F(ImageTest, WebpWithAndWithoutAlpha)
{
    const std::vector<uint8_t> rgba = { 200, 100, 50, 128, 10, 20, 30, 255 };
    Decoded a(kiln_test::encodeWebpRgba(2, 1, rgba));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.image->getFileType(), Image::Format::WEBP);
    EXPECT_EQ(a.image->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(a.image->hasPremultipliedAlpha());
    const auto p = a.pixels();
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ((std::vector<uint8_t>(p.begin() + 4, p.end())), (std::vector<uint8_t> { 10, 20, 30, 255 }));

    const std::vector<uint8_t> rgb = { 1, 2, 3, 200, 201, 202 };
    Decoded b(kiln_test::encodeWebpRgb(2, 1, rgb));
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.image->getRenderFormat(), PF::RGB888);
    EXPECT_FALSE(b.image->hasPremultipliedAlpha());
    EXPECT_EQ(b.pixels(), rgb);

    Bytes corrupt = kiln_test::encodeWebpRgb(2, 1, rgb);
    for (size_t i = 20; i < corrupt.size(); ++i)
        corrupt[i] = static_cast<char>(0xA5);
    EXPECT_FALSE(Decoded(corrupt).ok);
}

// A TGA file: 18-byte header, optional ID field, then the pixel bytes.
Bytes tga(int type, int width, int height, int depth, bool flipped, const Bytes& pixels, const Bytes& id = "")
{
    Bytes h(18, '\0');
    h[0] = static_cast<char>(id.size());
    h[2] = static_cast<char>(type);
    h[12] = static_cast<char>(width & 0xFF);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 0xFF);
    h[15] = static_cast<char>(height >> 8);
    h[16] = static_cast<char>(depth);
    h[17] = flipped ? 0x20 : 0;
    return h + id + pixels;
}

Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST_F(ImageTest, TgaTypesDepthsAndFlip)
{
    struct Case {
        const char* name;
        Bytes file;
        PF format;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // BGR on disk becomes RGB; the flipped bit exchanges the two rows.
        { "type2 24 flipped", tga(2, 1, 2, 24, true, bytes({ 1, 2, 3, 4, 5, 6 })), PF::RGB888,
            { 6, 5, 4, 3, 2, 1 } },
        { "type2 32", tga(2, 1, 1, 32, false, bytes({ 10, 20, 30, 40 })), PF::RGBA8888, { 30, 20, 10, 40 } },
        { "type2 16", tga(2, 2, 1, 16, false, bytes({ 0x34, 0x12, 0x78, 0x56 })), PF::RGB5A1,
            { 0x34, 0x12, 0x78, 0x56 } },
        { "type3 8", tga(3, 2, 1, 8, false, bytes({ 9, 250 })), PF::I8, { 9, 250 } },
        // Run of 3 copies, then 1 literal pixel.
        { "type10 24", tga(10, 4, 1, 24, false, bytes({ 0x82, 1, 2, 3, 0x00, 7, 8, 9 })), PF::RGB888,
            { 3, 2, 1, 3, 2, 1, 3, 2, 1, 9, 8, 7 } },
        // The ID field is skipped.
        { "id field", tga(3, 1, 1, 8, false, bytes({ 42 }), "hello"), PF::I8, { 42 } },
        // Run-length data that ends early keeps the pixels read so far.
        { "type10 truncated", tga(10, 4, 1, 8 * 3, false, bytes({ 0x81, 1, 2, 3 })), PF::RGB888,
            { 3, 2, 1, 3, 2, 1, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.image->getFileType(), Image::Format::TGA);
        EXPECT_EQ(d.image->getRenderFormat(), c.format);
        EXPECT_EQ(d.pixels(), c.expected);
    }
}

TEST_F(ImageTest, BadTgaInputFails)
{
    EXPECT_FALSE(Decoded(tga(1, 2, 2, 8, false, Bytes(4, '\0'))).ok); // indexed colour
    EXPECT_FALSE(Decoded(tga(9, 2, 2, 8, false, Bytes(4, '\0'))).ok); // unsupported type
    EXPECT_FALSE(Decoded(tga(2, 2, 2, 24, false, Bytes(5, '\0'))).ok); // pixels cut short
    EXPECT_FALSE(Decoded(tga(2, 0, 2, 24, false, Bytes(6, '\0'))).ok); // zero width
    EXPECT_FALSE(Decoded(tga(2, 65535, 65535, 32, false, Bytes(16, '\0'))).ok); // too large
    EXPECT_FALSE(Decoded(tga(3, 2, 1, 24, false, Bytes(6, '\0'))).ok); // grey must be 8-bit
    EXPECT_FALSE(Decoded(Bytes(17, '\0')).ok); // header too short
    EXPECT_FALSE(Decoded(tga(2, 1, 1, 48, false, Bytes(6, '\0'))).ok); // depth above 32 bits

    Image* raw = new Image();
    const unsigned char pixel[4] = { 1, 2, 3, 4 };
    EXPECT_FALSE(raw->initWithRawData(pixel, 4, 0, 1, 8));
    EXPECT_TRUE(raw->initWithRawData(pixel, 4, 1, 1, 8, true));
    EXPECT_EQ(raw->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(raw->hasPremultipliedAlpha());
    raw->release();
}

// ---- DDS -------------------------------------------------------------------------

void putLe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

Bytes ddsHeader(uint32_t width, uint32_t height, uint32_t levels, const char* fourCC)
{
    Bytes h(128, '\0');
    std::memcpy(h.data(), "DDS ", 4);
    putLe32(h, 12, height);
    putLe32(h, 16, width);
    putLe32(h, 28, levels);
    std::memcpy(h.data() + 84, fourCC, 4);
    return h;
}

// Level data of solid DXT1 blocks of `colour` (RGB565).
Bytes dxt1Levels(uint32_t width, uint32_t height, int levels, uint16_t colour)
{
    Bytes data;
    for (int i = 0; i < levels; ++i, width >>= 1, height >>= 1) {
        const uint32_t w = std::max(width, 1u), h = std::max(height, 1u);
        const size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
        for (size_t b = 0; b < blocks; ++b)
            data += bytes({ colour & 0xFF, colour >> 8, 0, 0, 0, 0, 0, 0 });
    }
    return data;
}

TEST_F(ImageTest, DdsWithGlSupportKeepsCompressedLevelsInPlace)
{
    setCapability("gl.supports_S3TC", true);
    const Bytes file = ddsHeader(256, 128, 9, "DXT1") + dxt1Levels(256, 128, 9, 0xF800);
    Decoded d(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(d.image->getRenderFormat(), PF::S3TC_DXT1);
    EXPECT_TRUE(d.image->isCompressed());
    ASSERT_EQ(d.image->getNumberOfMipmaps(), 9);
    const int expected[9] = { 16384, 4096, 1024, 256, 64, 16, 8, 8, 8 };
    const unsigned char* start = d.image->getData();
    int offset = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d.image->getMipmaps()[i].len, expected[i]) << i;
        EXPECT_EQ(d.image->getMipmaps()[i].address, start + offset) << i;
        offset += expected[i];
    }

    // Mipmap count 0 means one level.
    Decoded one(ddsHeader(4, 4, 0, "DXT1") + dxt1Levels(4, 4, 1, 0xF800));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.image->getNumberOfMipmaps(), 1);
}

TEST_F(ImageTest, DdsWithoutGlSupportIsDecodedInSoftware)
{
    const Bytes file = ddsHeader(8, 4, 2, "DXT1") + dxt1Levels(8, 4, 2, 0x07E0);
    Decoded d(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(d.image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(d.image->getMipmaps()[0].len, 8 * 4 * 4);
    EXPECT_EQ(d.image->getMipmaps()[1].len, 4 * 2 * 4);
    const auto p = d.pixels();
    for (int i = 0; i < 8 * 4; ++i)
        ASSERT_EQ((std::array<uint8_t, 4> { p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3] }),
            (std::array<uint8_t, 4> { 0, 255, 0, 255 }))
            << i;

    // ATC files decode in software too (no GL here takes ATC).
    Bytes atc = ddsHeader(4, 4, 1, "ATC ") + bytes({ 0x1F, 0, 0, 0, 0, 0, 0, 0 });
    Decoded a(atc);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.image->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(a.pixels()[0], 248);
}

TEST_F(ImageTest, BadDdsInputFails)
{
    setCapability("gl.supports_S3TC", true);
    // More levels than an image holds.
    EXPECT_FALSE(Decoded(ddsHeader(65536, 1, 17, "DXT1") + Bytes(1 << 16, '\0')).ok);
    // Levels running past the end of the file.
    EXPECT_FALSE(Decoded(ddsHeader(256, 128, 9, "DXT1") + dxt1Levels(256, 128, 1, 0)).ok);
    // An unknown FourCC.
    EXPECT_FALSE(Decoded(ddsHeader(4, 4, 1, "XYZW") + Bytes(16, '\0')).ok);
    setCapability("gl.supports_S3TC", false);
    EXPECT_FALSE(Decoded(ddsHeader(256, 128, 9, "DXT1") + dxt1Levels(256, 128, 8, 0)).ok);
}

// ---- PKM and PVR -----------------------------------------------------------------

Bytes pkmHeader(int width, int height, int encodedWidth, int encodedHeight)
{
    return Bytes("PKM 10", 6)
        + bytes({ 0, 0, encodedWidth >> 8, encodedWidth & 0xFF, encodedHeight >> 8, encodedHeight & 0xFF,
            width >> 8, width & 0xFF, height >> 8, height & 0xFF });
}

// An ETC1 block in individual mode, both halves of one 4-bit colour, modifier +2.
Bytes etcSolid(int r4, int g4, int b4)
{
    return bytes({ (r4 << 4) | r4, (g4 << 4) | g4, (b4 << 4) | b4, 0, 0, 0, 0, 0 });
}

TEST_F(ImageTest, PkmDecodesExactlyTheImagePixels)
{
    Bytes file = pkmHeader(6, 6, 8, 8);
    for (auto c : { std::array<int, 3> { 8, 0, 0 }, { 0, 8, 0 }, { 0, 0, 8 }, { 8, 8, 8 } })
        file += etcSolid(c[0], c[1], c[2]);
    Decoded d(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGB888);
    ASSERT_EQ(d.image->getDataLen(), 36 * 3);
    const auto p = d.pixels();
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 6 + x) * 3;
        return std::array<uint8_t, 3> { p[i], p[i + 1], p[i + 2] };
    };
    EXPECT_EQ(at(0, 0), (std::array<uint8_t, 3> { 138, 2, 2 }));
    EXPECT_EQ(at(5, 0), (std::array<uint8_t, 3> { 2, 138, 2 }));
    EXPECT_EQ(at(0, 5), (std::array<uint8_t, 3> { 2, 2, 138 }));
    EXPECT_EQ(at(5, 5), (std::array<uint8_t, 3> { 138, 138, 138 }));
}

TEST_F(ImageTest, PkmHeaderRules)
{
    const Bytes valid = pkmHeader(6, 6, 9, 9);
    EXPECT_TRUE(Image::isPkmHeaderValid(reinterpret_cast<const unsigned char*>(valid.data()), 16));
    const Bytes wide = pkmHeader(6, 6, 10, 8);
    EXPECT_FALSE(Image::isPkmHeaderValid(reinterpret_cast<const unsigned char*>(wide.data()), 16));
    const Bytes narrow = pkmHeader(6, 6, 5, 8);
    EXPECT_FALSE(Image::isPkmHeaderValid(reinterpret_cast<const unsigned char*>(narrow.data()), 16));
    // Block data shorter than the picture needs.
    EXPECT_FALSE(Decoded(pkmHeader(6, 6, 8, 8) + etcSolid(1, 1, 1)).ok);
}

Bytes pvr2Header(uint32_t width, uint32_t height, uint32_t type, uint32_t dataLength)
{
    Bytes h(52, '\0');
    putLe32(h, 0, 52);
    putLe32(h, 4, height);
    putLe32(h, 8, width);
    putLe32(h, 16, type);
    putLe32(h, 20, dataLength);
    std::memcpy(h.data() + 44, "PVR!", 4);
    return h;
}

TEST_F(ImageTest, PvrV2PvrtcLevelsAreDecodedOneByOne)
{
    // Uniform opaque-red PVRTC 4 bpp blocks: every level decodes to exact red.
    Bytes data;
    for (int i = 0; i < 2816 / 8; ++i)
        data += bytes({ 0, 0, 0, 0, 0x00, 0xFC, 0x00, 0x00 });
    Decoded d(pvr2Header(64, 64, 0x19, 2816) + data);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(d.image->getNumberOfMipmaps(), 7);
    for (int i = 0, size = 64; i < 7; ++i, size /= 2) {
        const kiln::MipmapInfo& level = d.image->getMipmaps()[i];
        ASSERT_EQ(level.len, size * size * 4) << i;
        for (int p = 0; p < size * size; ++p)
            ASSERT_EQ((std::array<uint8_t, 4> { level.address[p * 4], level.address[p * 4 + 1],
                          level.address[p * 4 + 2], level.address[p * 4 + 3] }),
                (std::array<uint8_t, 4> { 255, 0, 0, 255 }))
                << i << " " << p;
    }
    EXPECT_EQ(d.image->getData(), d.image->getMipmaps()[0].address);

    // A data length beyond the buffer is refused.
    EXPECT_FALSE(Decoded(pvr2Header(64, 64, 0x19, 2816) + data.substr(0, 2000)).ok);
    // An unknown pixel type is refused.
    EXPECT_FALSE(Decoded(pvr2Header(4, 4, 0x14, 64) + Bytes(64, '\0')).ok);
}

TEST_F(ImageTest, PvrV2UncompressedLevelsStayInTheSource)
{
    kiln::Image::setPVRImagesHavePremultipliedAlpha(true);
    Bytes data;
    for (int i = 0; i < 4 * 4 + 2 * 2 + 2 * 2 + 2 * 2; ++i)
        data += bytes({ i, 1, 2, 3 });
    Decoded d(pvr2Header(4, 4, 0x12, static_cast<uint32_t>(data.size())) + data);
    kiln::Image::setPVRImagesHavePremultipliedAlpha(false);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(d.image->hasPremultipliedAlpha());
    ASSERT_EQ(d.image->getNumberOfMipmaps(), 4); // 4x4, then 2x2 three times (blocks are at least 2 x 2)
    EXPECT_EQ(d.image->getMipmaps()[0].len, 64);
    EXPECT_EQ(d.image->getMipmaps()[1].len, 16);
    EXPECT_EQ(d.image->getMipmaps()[2].address, d.image->getData() + 80);
}

Bytes pvr3Header(
    uint32_t width, uint32_t height, uint64_t format, uint32_t levels, uint32_t flags, uint32_t metadata)
{
    Bytes h(52, '\0');
    h[0] = 'P', h[1] = 'V', h[2] = 'R', h[3] = 3;
    putLe32(h, 4, flags);
    putLe32(h, 8, static_cast<uint32_t>(format));
    putLe32(h, 12, static_cast<uint32_t>(format >> 32));
    putLe32(h, 24, height);
    putLe32(h, 28, width);
    putLe32(h, 44, levels);
    putLe32(h, 48, metadata);
    return h;
}

constexpr uint64_t kRgba8888 = 0x61626772ull | (0x08080808ull << 32);

TEST_F(ImageTest, PvrV3Formats)
{
    setCapability("gl.supports_S3TC", true);
    EXPECT_FALSE(Decoded(pvr3Header(4, 4, 11, 1, 0, 0) + Bytes(16, '\0')).ok); // DXT5

    Bytes pixels;
    for (int i = 0; i < 4; ++i)
        pixels += bytes({ 10 * i, 20 * i, 30 * i, 40 * i });
    Decoded plain(pvr3Header(2, 2, kRgba8888, 1, 0, 3) + "xyz" + pixels);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.image->getRenderFormat(), PF::RGBA8888);
    EXPECT_FALSE(plain.image->hasPremultipliedAlpha());
    EXPECT_EQ(plain.pixels(), std::vector<uint8_t>(pixels.begin(), pixels.end()));

    Decoded premultiplied(pvr3Header(2, 2, kRgba8888, 1, 2, 0) + pixels);
    ASSERT_TRUE(premultiplied.ok);
    EXPECT_TRUE(premultiplied.image->hasPremultipliedAlpha());

    // ETC1 levels are decoded to RGB888.
    Decoded etc(pvr3Header(4, 4, 6, 1, 0, 0) + etcSolid(8, 0, 0) + Bytes(24, '\0'));
    ASSERT_TRUE(etc.ok);
    EXPECT_EQ(etc.image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(etc.pixels()[0], 138);

    // Metadata running past the buffer, and more levels than an image holds.
    EXPECT_FALSE(Decoded(pvr3Header(2, 2, kRgba8888, 1, 0, 1000) + pixels).ok);
    EXPECT_FALSE(Decoded(pvr3Header(2, 2, kRgba8888, 17, 0, 0) + Bytes(17 * 16, '\0')).ok);
}

} // namespace
