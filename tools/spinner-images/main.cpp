// Draws the two looks of the activity indicator and writes them as PNG byte arrays into a
// C++ source file: look 0, 144 x 144, twelve spokes fading clockwise (it turns in 30-degree
// steps); look 1, 100 x 100, a ring whose arc fades along its length (it turns smoothly).

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void writeToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool encodePng(const std::vector<unsigned char>& rgba, int size, std::vector<unsigned char>& out)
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * size * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Angle of a pixel from the top, clockwise, in [0, 2 pi).
double clockAngle(double dx, double dy)
{
    double a = std::atan2(dx, -dy);
    return a < 0 ? a + 2 * kPi : a;
}

// White premultiplied-free RGBA with alpha from `alphaAt` (4x4 supersampled).
template <typename F> std::vector<unsigned char> draw(int size, F alphaAt)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    sum += alphaAt(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::clamp(sum / 16.0, 0.0, 1.0) * 255.0 + 0.5);
        }
    }
    return rgba;
}

std::vector<unsigned char> steppingSpinner()
{
    const int size = 144;
    const double c = size / 2.0;
    return draw(size, [&](double x, double y) {
        const double dx = x - c;
        const double dy = y - c;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 34 || r > 68)
            return 0.0;
        const double a = clockAngle(dx, dy);
        const int spoke = static_cast<int>(std::lround(a / (kPi / 6))) % 12;
        const double centre = spoke * kPi / 6;
        double d = std::fabs(a - centre);
        d = std::min(d, 2 * kPi - d);
        if (r * d > 6.5)
            return 0.0;
        // The leading spoke (at the top) is opaque; the others fade behind it.
        return 1.0 - spoke / 13.0;
    });
}

std::vector<unsigned char> smoothSpinner()
{
    const int size = 100;
    const double c = size / 2.0;
    return draw(size, [&](double x, double y) {
        const double dx = x - c;
        const double dy = y - c;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 36 || r > 48)
            return 0.0;
        // Counter-clockwise turning: the head sits at the top, the tail fades clockwise.
        return 1.0 - clockAngle(dx, dy) / (2 * kPi);
    });
}

void writeArray(FILE* out, const char* name, const std::vector<unsigned char>& png)
{
    std::fprintf(out, "const unsigned char %s[] = {", name);
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(out, "%s%u,", i % 20 == 0 ? "\n    " : " ", png[i]);
    std::fprintf(out, "\n};\nconst size_t %sSize = sizeof(%s);\n\n", name, name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: spinner-images <output.cpp>\n");
        return 1;
    }
    std::vector<unsigned char> look0;
    std::vector<unsigned char> look1;
    if (!encodePng(steppingSpinner(), 144, look0) || !encodePng(smoothSpinner(), 100, look1)) {
        std::fprintf(stderr, "PNG encoding failed\n");
        return 1;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out,
        "// Written by tools/spinner-images: the two looks of the activity indicator\n"
        "// (look 0: 144 x 144, twelve fading spokes; look 1: 100 x 100, a fading ring).\n\n"
        "#include \"kiln/extensions/ActivityIndicatorImages.h\"\n\nnamespace kiln::extension {\n\n");
    writeArray(out, "kSpinnerLook0Png", look0);
    writeArray(out, "kSpinnerLook1Png", look1);
    std::fprintf(out, "} // namespace kiln::extension\n");
    std::fclose(out);
    return 0;
}
