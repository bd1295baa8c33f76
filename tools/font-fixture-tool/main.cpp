// font-fixture-tool: rasterises glyphs of a TrueType font with FreeType into the
// prepared-image fonts the engine reads, for tests and benchmarks.
//
//   font-fixture-tool bmfont FONT.ttf OUT_DIR NAME --size PX --line-height PX
//                     [--page W H] [--kerning FIRST,SECOND,AMOUNT]...
//       writes NAME.fnt (text), NAME-bin.fnt (binary "BMF") and NAME.png: the
//       printable ASCII characters, white with coverage as alpha, packed row by row.
//       Kerning pairs among A-Z come from the font; --kerning adds or overrides pairs.
//   font-fixture-tool charmap FONT.ttf OUT_DIR NAME --cell W H --columns N --first C --count N
//       writes NAME.png (a grid of cells holding consecutive characters from C) and
//       NAME.plist describing it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    unsigned id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

// RGBA page, white, alpha = coverage.
struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Page(int w, int h)
        : width(w)
        , height(h)
        , rgba(static_cast<size_t>(w) * h * 4, 0)
    {
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
    void blit(const FT_Bitmap& bitmap, int px, int py)
    {
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int tx = px + static_cast<int>(x), ty = py + static_cast<int>(y);
                if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                    continue;
                rgba[(static_cast<size_t>(ty) * width + tx) * 4 + 3]
                    = bitmap.buffer[static_cast<size_t>(y) * bitmap.pitch + x];
            }
    }
};

bool writePng(const std::string& path, const Page& page)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 8,
        PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y)
        png_write_row(png, page.rgba.data() + static_cast<size_t>(y) * page.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

void put16(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putBlock(std::string& out, int type, const std::string& body)
{
    out.push_back(static_cast<char>(type));
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

int fail(const std::string& message)
{
    std::cerr << "font-fixture-tool: " << message << "\n";
    return 1;
}

int bmfont(FT_Face face, const std::string& dir, const std::string& name, int argc, char** argv)
{
    int size = 32, lineHeight = 0, pageW = 512, pageH = 512;
    std::map<std::pair<unsigned, unsigned>, int> kerning;
    std::vector<std::tuple<unsigned, unsigned, int>> extraKerning;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (arg == "--line-height" && i + 1 < argc)
            lineHeight = std::atoi(argv[++i]);
        else if (arg == "--page" && i + 2 < argc) {
            pageW = std::atoi(argv[++i]);
            pageH = std::atoi(argv[++i]);
        } else if (arg == "--kerning" && i + 1 < argc) {
            unsigned first = 0, second = 0;
            int amount = 0;
            if (std::sscanf(argv[++i], "%u,%u,%d", &first, &second, &amount) != 3)
                return fail("bad --kerning " + std::string(argv[i]));
            extraKerning.emplace_back(first, second, amount);
        } else
            return fail("unknown option " + arg);
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
        return fail("cannot size the face");
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    if (lineHeight <= 0)
        lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

    Page page(pageW, pageH);
    std::vector<Glyph> glyphs;
    int penX = 1, penY = 1, rowHeight = 0;
    for (unsigned c = 32; c <= 126; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.xOffset = slot->bitmap_left;
        g.yOffset = ascender - slot->bitmap_top;
        g.xAdvance = static_cast<int>(slot->advance.x >> 6);
        if (penX + g.width + 1 > pageW) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + g.height + 1 > pageH)
            return fail("page too small");
        g.x = penX;
        g.y = penY;
        page.blit(slot->bitmap, penX, penY);
        penX += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
        glyphs.push_back(g);
    }
    if (FT_HAS_KERNING(face)) {
        for (unsigned a = 'A'; a <= 'Z'; ++a)
            for (unsigned b = 'A'; b <= 'Z'; ++b) {
                FT_Vector k {};
                if (FT_Get_Kerning(
                        face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &k)
                        == 0
                    && (k.x >> 6) != 0)
                    kerning[{ a, b }] = static_cast<int>(k.x >> 6);
            }
    }
    for (const auto& [a, b, amount] : extraKerning)
        kerning[{ a, b }] = amount;

    const std::string pngName = name + ".png";
    if (!writePng(dir + "/" + pngName, page))
        return fail("cannot write " + pngName);

    std::ostringstream text;
    text
        << "info face=\"" << face->family_name << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    text << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << pageW
         << " scaleH=" << pageH << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << pngName << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        text << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
             << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
             << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    text << "kernings count=" << kerning.size() << "\n";
    for (const auto& [pair, amount] : kerning)
        text << "kerning first=" << pair.first << " second=" << pair.second << " amount=" << amount << "\n";
    if (!writeFile(dir + "/" + name + ".fnt", text.str()))
        return fail("cannot write the text description");

    std::string bin("BMF\x03", 4);
    std::string info;
    put16(info, size);
    info.append(12, '\0');
    info += face->family_name;
    info.push_back('\0');
    putBlock(bin, 1, info);
    std::string common;
    put16(common, lineHeight);
    put16(common, ascender);
    put16(common, pageW);
    put16(common, pageH);
    put16(common, 1);
    common.append(5, '\0');
    putBlock(bin, 2, common);
    putBlock(bin, 3, pngName + std::string(1, '\0'));
    std::string chars;
    for (const Glyph& g : glyphs) {
        put32(chars, g.id);
        put16(chars, g.x);
        put16(chars, g.y);
        put16(chars, g.width);
        put16(chars, g.height);
        put16(chars, g.xOffset);
        put16(chars, g.yOffset);
        put16(chars, g.xAdvance);
        chars.push_back('\0');
        chars.push_back('\x0f');
    }
    putBlock(bin, 4, chars);
    std::string pairs;
    for (const auto& [pair, amount] : kerning) {
        put32(pairs, pair.first);
        put32(pairs, pair.second);
        put16(pairs, amount);
    }
    putBlock(bin, 5, pairs);
    if (!writeFile(dir + "/" + name + "-bin.fnt", bin))
        return fail("cannot write the binary description");
    return 0;
}

int charmap(FT_Face face, const std::string& dir, const std::string& name, int argc, char** argv)
{
    int cellW = 16, cellH = 16, columns = 16, first = 32, count = 64;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cell" && i + 2 < argc) {
            cellW = std::atoi(argv[++i]);
            cellH = std::atoi(argv[++i]);
        } else if (arg == "--columns" && i + 1 < argc)
            columns = std::atoi(argv[++i]);
        else if (arg == "--first" && i + 1 < argc)
            first = std::atoi(argv[++i]);
        else if (arg == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else
            return fail("unknown option " + arg);
    }
    if (cellW <= 0 || cellH <= 0 || columns <= 0 || count <= 0)
        return fail("bad grid");
    const int rows = (count + columns - 1) / columns;
    Page page(cellW * columns, cellH * rows);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cellH - 2)) != 0)
        return fail("cannot size the face");
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    for (int i = 0; i < count; ++i) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(first + i), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const int cx = (i % columns) * cellW, cy = (i / columns) * cellH;
        page.blit(slot->bitmap, cx + (cellW - static_cast<int>(slot->bitmap.width)) / 2,
            cy + 1 + ascender - slot->bitmap_top);
    }
    const std::string pngName = name + ".png";
    if (!writePng(dir + "/" + pngName, page))
        return fail("cannot write " + pngName);
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n"
          << "  <key>textureFilename</key><string>" << pngName << "</string>\n"
          << "  <key>itemWidth</key><integer>" << cellW << "</integer>\n"
          << "  <key>itemHeight</key><integer>" << cellH << "</integer>\n"
          << "  <key>firstChar</key><integer>" << first << "</integer>\n"
          << "</dict>\n</plist>\n";
    if (!writeFile(dir + "/" + name + ".plist", plist.str()))
        return fail("cannot write the description");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: font-fixture-tool bmfont|charmap FONT.ttf OUT_DIR NAME [options]\n";
        return 2;
    }
    const std::string mode = argv[1];
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return fail("cannot start FreeType");
    if (FT_New_Face(library, argv[2], 0, &face) != 0) {
        FT_Done_FreeType(library);
        return fail(std::string("cannot open ") + argv[2]);
    }
    int rc = 2;
    if (mode == "bmfont")
        rc = bmfont(face, argv[3], argv[4], argc - 5, argv + 5);
    else if (mode == "charmap")
        rc = charmap(face, argv[3], argv[4], argc - 5, argv + 5);
    else
        std::cerr << "unknown mode " << mode << "\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rc;
}
