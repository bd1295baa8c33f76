// kiln::Texture2D: uploads read back from GL, pixel-format conversion and filtering.
#include "kiln/renderer/Texture2D.h"
#include "../platform/TestImages.h"
#include "SizedGLView.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/NinePatchImageParser.h"
#include "kiln/renderer/GLApi.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace {

using kiln::Image;
using kiln::Texture2D;
using PF = Texture2D::PixelFormat;

class Texture2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        kiln::test::startViewDirector();
        Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
        while (glGetError() != GL_NO_ERROR) { }
    }
    void TearDown() override
    {
        Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
        kiln::test::stopViewDirector();
    }

    static Image* decode(const std::string& bytes)
    {
        auto* image = new Image();
        EXPECT_TRUE(image->initWithImageData(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size())));
        return image;
    }

    // The texture's level 0 read back in `format`/`type` with `bytesPerPixel`.
    static std::vector<uint8_t> readBack(Texture2D* texture, GLenum format, GLenum type, int bytesPerPixel)
    {
        std::vector<uint8_t> out(
            static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * bytesPerPixel);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, type, out.data());
        return out;
    }
};

TEST_F(Texture2DTest, RgbPngWithDefaultRgba4444IsOpaque4444)
{
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4 * 4; ++i)
        rgb.insert(rgb.end(), { static_cast<uint8_t>(i * 16), 0x80, 0xFF });
    Image* image = decode(kiln_test::encodePng(4, 4, PNG_COLOR_TYPE_RGB, rgb));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    const auto words = readBack(texture, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2);
    for (int i = 0; i < 16; ++i) {
        const unsigned word = words[i * 2] | (words[i * 2 + 1] << 8);
        EXPECT_EQ(word & 0xF, 15u) << i;
        EXPECT_EQ(word >> 12, static_cast<unsigned>(i)) << i; // red i*16 >> 4
        EXPECT_EQ((word >> 4) & 0xF, 15u) << i;
    }
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, GreyAskedForAlphaStaysIntensity)
{
    Image* image = decode(kiln_test::encodePng(2, 2, PNG_COLOR_TYPE_GRAY, { 0, 85, 170, 255 }));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image, PF::A8));
    EXPECT_EQ(texture->getPixelFormat(), PF::I8);
    EXPECT_EQ(
        readBack(texture, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1), (std::vector<uint8_t> { 0, 85, 170, 255 }));
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, UnpackAlignmentFollowsRowBytes)
{
    struct Case {
        int width;
        PF format;
        int alignment;
    };
    const Case cases[]
        = { { 3, PF::RGB888, 1 }, { 4, PF::RGB888, 4 }, { 2, PF::RGBA8888, 8 }, { 1, PF::AI88, 2 } };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * 2 * 4, 0x7F);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), c.format,
            c.width, 2, kiln::Size(static_cast<float>(c.width), 2)));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << c.width;
        texture->release();
    }
}

TEST_F(Texture2DTest, OversizedImageFailsBeforeAnyGlCall)
{
    // A smaller limit than the GPU's, as a configuration file may set it.
    kiln::Configuration::getInstance()->setValue("gl.max_texture_size", "4096");
    std::vector<uint8_t> pixels(4097 * 16 * 4, 0);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4097, 16, 8));
    auto* texture = new Texture2D();
    kiln::GLCallCounter counter;
    EXPECT_FALSE(texture->initWithImage(image));
    EXPECT_EQ(counter.count(kiln::GLCall::genTextures), 0u);
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, AliasFilteringTwiceCallsGlOnce)
{
    const uint8_t pixel[4] = { 1, 2, 3, 4 };
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixel, 4, PF::RGBA8888, 1, 1, kiln::Size(1, 1)));
    kiln::GLCallCounter counter;
    texture->setAliasTexParameters();
    EXPECT_EQ(counter.count(kiln::GLCall::texParameteri), 2u);
    texture->setAliasTexParameters();
    EXPECT_EQ(counter.count(kiln::GLCall::texParameteri), 2u);
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(counter.count(kiln::GLCall::texParameteri), 4u);
    texture->release();
}

TEST_F(Texture2DTest, ConversionTable)
{
    struct Case {
        PF from;
        std::vector<uint8_t> in;
        PF to;
        PF produced;
        std::vector<uint8_t> out;
    };
    // L = (299 R + 587 G + 114 B + 500) / 1000: for (200, 100, 50) it is 124.
    const std::vector<uint8_t> rgba = { 200, 100, 50, 128 };
    const std::vector<uint8_t> rgb = { 200, 100, 50 };
    const Case cases[] = {
        { PF::I8, { 77 }, PF::RGBA8888, PF::RGBA8888, { 77, 77, 77, 255 } },
        { PF::I8, { 77 }, PF::RGB565, PF::RGB565, { 0x69, 0x4A } }, // R = B = 9, G = 19
        { PF::I8, { 77 }, PF::RGBA4444, PF::RGBA4444, { 0x4F, 0x44 } },
        { PF::I8, { 77 }, PF::A8, PF::I8, { 77 } },
        { PF::AI88, { 77, 200 }, PF::A8, PF::A8, { 200 } },
        { PF::AI88, { 77, 200 }, PF::RGB5A1, PF::RGB5A1, { 0x53, 0x4A } }, // 9, 9, 9, alpha bit 1
        { PF::RGB888, rgb, PF::I8, PF::I8, { 124 } },
        { PF::RGB888, rgb, PF::AI88, PF::AI88, { 124, 255 } },
        { PF::RGB888, rgb, PF::RGBA4444, PF::RGBA4444, { 0x3F, 0xC6 } },
        { PF::RGB888, rgb, PF::A8, PF::A8, { 124 } },
        { PF::RGBA8888, rgba, PF::RGB888, PF::RGB888, rgb },
        { PF::RGBA8888, rgba, PF::A8, PF::A8, { 128 } },
        { PF::RGBA8888, rgba, PF::AI88, PF::AI88, { 124, 128 } },
        { PF::RGBA8888, rgba, PF::RGB565, PF::RGB565, { 0x26, 0xCB } }, // 25, 25, 6
        { PF::RGBA8888, rgba, PF::RGB5A1, PF::RGB5A1, { 0x0D, 0xCB } }, // 25, 12, 6, 1
        { PF::RGBA8888, rgba, PF::AUTO, PF::RGBA8888, rgba },
        { PF::RGB565, { 1, 2 }, PF::RGBA8888, PF::RGB565, { 1, 2 } },
    };
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        const PF produced = Texture2D::convertDataToFormat(
            c.in.data(), static_cast<ssize_t>(c.in.size()), c.from, c.to, &out, &outLen);
        EXPECT_EQ(produced, c.produced) << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
        EXPECT_EQ(std::vector<uint8_t>(out, out + outLen), c.out)
            << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
        if (out != c.in.data())
            std::free(out);
    }
}

TEST_F(Texture2DTest, MipmappedImageKeepsItsOwnFormat)
{
    // A PVR v2 RGBA8888 file with two levels (2 x 2 and 1 x 1, stored as 2 x 2 blocks).
    std::string file(52, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(4, 2);
    put(8, 2);
    put(16, 0x12);
    put(20, 32);
    file.replace(44, 4, "PVR!");
    file += std::string(32, '\x40');
    Image* image = decode(file);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image, PF::RGBA4444));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, CompressedAndBgraUploads)
{
    // A DXT1 block of pure red, uploaded compressed and read back decompressed by GL.
    std::string dds(128, '\0');
    dds.replace(0, 4, "DDS ");
    dds[12] = 4;
    dds[16] = 4;
    dds.replace(84, 4, "DXT1");
    dds += std::string("\x00\xF8\x00\x00\x00\x00\x00\x00", 8);
    Image* image = decode(dds);
    ASSERT_EQ(image->getRenderFormat(), PF::S3TC_DXT1);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelFormat(), PF::S3TC_DXT1);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    GLint internalFormat = 0, compressedSize = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressedSize);
    EXPECT_EQ(internalFormat, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    EXPECT_EQ(compressedSize, 8);
    texture->release();
    image->release();

    // BGRA data goes up with an RGBA internal format (desktop GL has no BGRA one).
    const uint8_t bgra[4] = { 10, 20, 30, 40 };
    auto* bgraTexture = new Texture2D();
    ASSERT_TRUE(bgraTexture->initWithData(bgra, 4, PF::BGRA8888, 1, 1, kiln::Size(1, 1)));
    EXPECT_EQ(readBack(bgraTexture, GL_RGBA, GL_UNSIGNED_BYTE, 4), (std::vector<uint8_t> { 30, 20, 10, 40 }));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    bgraTexture->release();
}

TEST_F(Texture2DTest, FormatWithoutTableEntryGivesNoTexture)
{
    // An ATC file the GL is said to take has no upload format here: no texture, not a
    // texture without a GL name.
    kiln::Configuration::getInstance()->setValue("gl.supports_ATITC", "true");
    std::string dds(128, '\0');
    dds.replace(0, 4, "DDS ");
    dds[12] = 4;
    dds[16] = 4;
    dds.replace(84, 4, "ATC ");
    dds += std::string(8, '\0');
    Image* image = decode(dds);
    auto* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithImage(image));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, DescriptionAndMemoryFigures)
{
    const uint8_t pixels[8] = {};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels, 8, PF::RGBA8888, 2, 1, kiln::Size(2, 1)));
    const std::string expected = "<Texture2D | Name = " + std::to_string(texture->getName())
        + " | Dimensions = 2 x 1 | Coordinates = (1.00, 1.00)>";
    EXPECT_EQ(texture->getDescription(), expected);
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 32u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::AUTO), 0u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::ETC), 0u);
    EXPECT_NE(texture->getGLProgram(), nullptr);
    // Sub-rectangle updates go straight to level 0 in the texture's own format.
    const uint8_t red[4] = { 255, 0, 0, 255 };
    EXPECT_TRUE(texture->updateWithData(red, 1, 0, 1, 1));
    EXPECT_EQ(readBack(texture, GL_RGBA, GL_UNSIGNED_BYTE, 4),
        (std::vector<uint8_t> { 0, 0, 0, 0, 255, 0, 0, 255 }));
    texture->release();
    auto* empty = new Texture2D();
    EXPECT_FALSE(empty->updateWithData(red, 0, 0, 1, 1));
    empty->release();
}

TEST_F(Texture2DTest, ContentScaleFactorTurnsPixelsIntoPoints)
{
    kiln::Director::getInstance()->setContentScaleFactor(2.0f);
    const uint8_t pixels[4 * 2 * 4] = {};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels, sizeof(pixels), PF::RGBA8888, 4, 2, kiln::Size(4, 2)));
    EXPECT_EQ(texture->getContentSize(), kiln::Size(2, 1));
    texture->release();

    // Nine-patch insets of (4, 6, 10, 12) pixels are (2, 3, 5, 6) points.
    std::vector<uint8_t> rgba(20 * 20 * 4, 0);
    for (int x = 4; x < 14; ++x)
        rgba[x * 4 + 3] = 255;
    for (int y = 6; y < 18; ++y)
        rgba[y * 20 * 4 + 3] = 255;
    Image* image = decode(kiln_test::encodePng(20, 20, PNG_COLOR_TYPE_RGB_ALPHA, rgba));
    kiln::NinePatchImageParser parser(image, kiln::Rect(0, 0, 20, 20), false);
    const kiln::Rect insets = parser.parseCapInset();
    EXPECT_EQ(insets.origin.x, 2);
    EXPECT_EQ(insets.origin.y, 3);
    EXPECT_EQ(insets.size.width, 5);
    EXPECT_EQ(insets.size.height, 6);
    image->release();
    kiln::Director::destroyInstance();
}

} // namespace
