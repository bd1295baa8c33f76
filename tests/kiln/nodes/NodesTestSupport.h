#pragma once

// A running 2D scene on the shared GL context (320x240 window stand-in, one point per
// pixel, black clear colour) with frame-buffer read-back and small PNG pictures written
// by the test, so every texel of a sprite is known.

#include "../extensions/GlDirectorFixture.h"
#include "../platform/TestImages.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kiln::test {

using Rgba = std::array<int, 4>;

class NodesTest : public GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
    }

    // The back buffer after the last frame; (x, y) from the bottom left.
    static Rgba pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }
    static int stencilAt(int x, int y)
    {
        unsigned char value = 0;
        glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
        return value;
    }
    static bool near(const Rgba& a, const Rgba& b, int tolerance = 2)
    {
        for (size_t i = 0; i < 4; ++i) {
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        }
        return true;
    }

    // RGBA PNG bytes from a function of (x, y), row 0 at the top.
    static std::string pngBytes(int width, int height, const std::function<Rgba(int, int)>& texel)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c : texel(x, y))
                    pixels.push_back(static_cast<uint8_t>(c));
            }
        }
        return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGBA, pixels);
    }
    std::string writePng(
        const std::string& name, int width, int height, const std::function<Rgba(int, int)>& texel)
    {
        const std::string path = dir.file(name);
        brimvale::test::writeFile(path, pngBytes(width, height, texel));
        return path;
    }

    static constexpr Rgba black { 0, 0, 0, 255 };
    static constexpr Rgba red { 255, 0, 0, 255 };

    brimvale::test::TempDir dir;
    Scene* scene = nullptr;
};

} // namespace kiln::test
