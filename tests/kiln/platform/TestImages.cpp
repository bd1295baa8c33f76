#include "TestImages.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kiln_test {

namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<Bytes*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void pngFlush(png_structp) { }

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    default:
        return 4;
    }
}

Bytes writePng(int width, int height, int colorType, int bitDepth, const std::vector<uint8_t>& pixels,
    const std::vector<uint8_t>* palette, const std::vector<uint8_t>* trns)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("png write failed");
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    if (palette) {
        for (size_t i = 0; i + 2 < palette->size(); i += 3)
            colours.push_back({ (*palette)[i], (*palette)[i + 1], (*palette)[i + 2] });
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        if (trns && !trns->empty())
            png_set_tRNS(png, info, trns->data(), static_cast<int>(trns->size()), nullptr);
    }
    png_write_info(png, info);
    const size_t rowBytes = (static_cast<size_t>(width) * channelsOf(colorType) * bitDepth + 7) / 8;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + y * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

Bytes encodePng(int width, int height, int colorType, const std::vector<uint8_t>& pixels, int bitDepth)
{
    return writePng(width, height, colorType, bitDepth, pixels, nullptr, nullptr);
}

Bytes encodePalettePng(int width, int height, const std::vector<uint8_t>& rgbPalette,
    const std::vector<uint8_t>& trns, const std::vector<uint8_t>& indices)
{
    return writePng(width, height, PNG_COLOR_TYPE_PALETTE, 8, indices, &rgbPalette, &trns);
}

Bytes encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

Bytes encodeTiffRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    char path[] = "/tmp/kiln-tiff-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    TIFF* tif = TIFFFdOpen(fd, path, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<uint8_t*>(rgba.data() + y * width * 4), y, 0);
    TIFFClose(tif);
    FILE* f = std::fopen(path, "rb");
    Bytes out;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        out.append(chunk, n);
    std::fclose(f);
    std::remove(path);
    return out;
}

Bytes encodeWebpRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

Bytes encodeWebpRgb(int width, int height, const std::vector<uint8_t>& rgb)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &output);
    Bytes out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

Bytes gzipWrap(const Bytes& data)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes klzWrap(const Bytes& data)
{
    uLongf bound = compressBound(data.size());
    Bytes body(bound, '\0');
    compress(reinterpret_cast<Bytef*>(body.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
        data.size());
    body.resize(bound);
    Bytes header = "KLZ!";
    header += std::string("\0\0\0\x02", 4); // compression type 0, version 2
    header += std::string(4, '\0');
    const uint32_t length = static_cast<uint32_t>(data.size());
    header.push_back(static_cast<char>(length >> 24));
    header.push_back(static_cast<char>(length >> 16));
    header.push_back(static_cast<char>(length >> 8));
    header.push_back(static_cast<char>(length));
    return header + body;
}

} // namespace kiln_test
