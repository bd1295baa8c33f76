// stats-digits: renders the glyph strip of the director's statistics overlay and writes it
// as a C++ source file holding the PNG bytes.
//
//   stats-digits <font.ttf> <output.cpp>
//
// The strip holds 83 cells of 12 x 32 pixels for the characters '.' (46) to 128, white
// glyphs with their coverage as alpha, drawn with FreeType at 20 pixels on a baseline
// 24 pixels from the top of the cell.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr int kFirstChar = '.';
constexpr int kCells = 83;
constexpr int kBaseline = 24;
constexpr int kPixelSize = 20;

void writeToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool encodePng(const std::vector<unsigned char>& rgba, int width, int height, std::vector<unsigned char>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stats-digits <font.ttf> <output.cpp>\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)
        || FT_Set_Pixel_Sizes(face, 0, kPixelSize)) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }

    const int width = kCellWidth * kCells;
    const int height = kCellHeight;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int cell = 0; cell < kCells; ++cell) {
        const int ch = kFirstChar + cell;
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const int left = cell * kCellWidth + glyph->bitmap_left;
        const int top = kBaseline - glyph->bitmap_top;
        for (unsigned int row = 0; row < glyph->bitmap.rows; ++row) {
            for (unsigned int col = 0; col < glyph->bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                const int y = top + static_cast<int>(row);
                if (x < cell * kCellWidth || x >= (cell + 1) * kCellWidth || y < 0 || y >= height)
                    continue;
                const unsigned char coverage = glyph->bitmap.buffer[row * glyph->bitmap.pitch + col];
                unsigned char* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = coverage;
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<unsigned char> png;
    if (!encodePng(rgba, width, height, png)) {
        std::fprintf(stderr, "PNG encoding failed\n");
        return 1;
    }

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out,
        "// Written by tools/stats-digits from DejaVu Sans Mono: the glyph strip of the\n"
        "// statistics overlay (%d cells of %d x %d pixels from '.').\n\n"
        "#include \"kiln/base/StatsDigitsImage.h\"\n\nnamespace kiln {\n\n"
        "const unsigned char kStatsDigitsPng[] = {",
        kCells, kCellWidth, kCellHeight);
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(out, "%s%u,", i % 20 == 0 ? "\n    " : " ", png[i]);
    std::fprintf(
        out, "\n};\n\nconst size_t kStatsDigitsPngSize = sizeof(kStatsDigitsPng);\n\n} // namespace kiln\n");
    std::fclose(out);
    return 0;
}
