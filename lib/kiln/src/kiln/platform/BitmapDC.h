#pragma once

#include "kiln/base/Data.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace kiln {

struct SystemFontSpec;

// Renders text with a system font (or a loose .ttf file) into RGBA pixels for
// Texture2D::initWithString. Face names are matched through fontconfig ("Arial",
// "Marker Felt", ...), with DejaVu Sans as the last resort; names ending in ".ttf" are
// font files found through the file utilities. Text is laid out like a word-wrapping
// text box: lines break at spaces, a word longer than the line breaks between
// characters, and each line is aligned left, right or centred.
//
// One instance per process, main thread only. A text (or a font size) larger than the
// GPU's largest texture, and never more than 16-bit sizes, is refused with one log line.
class BitmapDC {
public:
    // Alignment codes: low nibble horizontal (1 left, 2 right, 3 centre), high nibble
    // vertical (1 top, 2 bottom, 3 centre).
    static constexpr int kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3;

    struct Extent {
        int width = 0;
        int height = 0;
    };

    static BitmapDC& getInstance();

    // The one entry point: RGBA8888 pixels of the text in the fill colour, with the
    // glyph coverage scaled by the fill alpha as alpha. Empty Data on failure.
    static Data getTextureDataForText(const char* text, const SystemFontSpec& spec, int alignment, int& width,
        int& height, bool& hasPremultipliedAlpha);

    // Selects a face and pixel size (0 keeps the default size). False when the face
    // could not be found or opened; the default face is then in use.
    bool setFont(const std::string& fontName, int size);
    // Lays out and draws `text` into the coverage bitmap; `size` is the requested
    // size on input (0 means "as measured") and the bitmap size on output.
    bool drawText(const char* text, Extent& size, int alignment);
    // Size of `text` laid out with `widthLimit` (0: no wrapping).
    Extent sizeWithText(const std::u32string& text, int widthLimit);
    bool prepareBitmap(int width, int height);
    void removeCustomFont();

    // The family name and file of the face in use (for diagnostics and tests).
    std::string getFamilyName() const;
    const std::string& getFontFile() const { return _fontFile; }
    // Coverage (0..255) per pixel of the last drawing, rows top to bottom.
    const std::vector<uint8_t>& getBitmap() const { return _bitmap; }

private:
    BitmapDC();
    ~BitmapDC();
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    struct Line {
        std::u32string text;
        int64_t width = 0; // a sum of advances, which an int could not always hold
    };

    bool openFace(const std::string& file, int pixelSize);
    std::vector<Line> layout(const std::u32string& text, int widthLimit);
    int advanceOf(char32_t c);
    int lineHeight() const;

    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
    std::string _fontFile;
    std::string _curFontPath; // the .ttf file selected by name, empty for system faces
    std::string _faceName;
    int _pixelSize = 0;
    std::vector<uint8_t> _bitmap;
    int _bitmapWidth = 0;
    int _bitmapHeight = 0;
};

} // namespace kiln
