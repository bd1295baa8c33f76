#pragma once

// A 2D scene on the shared GL context plus small pictures written as PNG files by the
// test, so every texel of a sprite is known.

#include "../platform/TestImages.h"
#include "../renderer/SceneTestSupport.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "support/TempDir.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln::test {

using Rgba = std::array<int, 4>;

// RGBA pixels, row 0 at the top, made from a function of (x, y).
inline std::vector<uint8_t> makePixels(int width, int height, const std::function<Rgba(int, int)>& texel)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c : texel(x, y))
                pixels.push_back(static_cast<uint8_t>(c));
        }
    }
    return pixels;
}

// 4x4 cells of opaque red and half-transparent blue.
inline Rgba checkerTexel(int x, int y)
{
    return ((x / 4 + y / 4) % 2 == 0) ? Rgba { 255, 0, 0, 255 } : Rgba { 0, 0, 255, 128 };
}

// The texel over black after premultiplied blending.
inline Rgba overBlack(const Rgba& texel)
{
    const int a = texel[3];
    return { texel[0] * a / 255, texel[1] * a / 255, texel[2] * a / 255, 255 };
}

class SpriteSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        director = startDirector();
        director->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        director->runWithScene(scene);
    }

    // Writes a PNG into the test's folder and returns its path.
    std::string writePng(
        const std::string& name, int width, int height, const std::function<Rgba(int, int)>& texel)
    {
        const std::string path = dir.file(name);
        brimvale::test::writeFile(
            path, kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGBA, makePixels(width, height, texel)));
        return path;
    }

    Texture2D* loadTexture(const std::string& path)
    {
        Texture2D* texture = director->getTextureCache()->addImage(path);
        if (texture)
            texture->setAliasTexParameters();
        return texture;
    }

    // The frame buffer over [x0, x0 + w) x [y0, y0 + h), rows bottom-up.
    static std::vector<Rgba> readBlock(int x0, int y0, int w, int h)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(w * h * 4));
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Rgba> block;
        for (size_t i = 0; i < bytes.size(); i += 4)
            block.push_back({ bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3] });
        return block;
    }

    static bool near(const Rgba& a, const Rgba& b)
    {
        for (size_t i = 0; i < 4; ++i) {
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        }
        return true;
    }

    brimvale::test::TempDir dir;
    Director* director = nullptr;
    Scene* scene = nullptr;
};

} // namespace kiln::test
