#pragma once

// Shared pieces of the label tests: the DejaVu fonts, a character-map texture of solid
// cells, lit-pixel scans of the window and a director on the shared GL context.

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/renderer/SceneTestSupport.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace kiln::test {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A width x height RGBA texture of opaque white, cut by the caller into cells.
inline Texture2D* createSolidTexture(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
        Texture2D::PixelFormat::RGBA8888, width, height,
        Size(static_cast<float>(width), static_cast<float>(height)));
    texture->autorelease();
    return texture;
}

// Bounds of the pixels that differ from black, in window pixels (empty when none).
struct LitArea {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

inline LitArea litArea(int width, int height, int minChannel = 1)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    LitArea area;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] >= minChannel || p[1] >= minChannel || p[2] >= minChannel) {
                ++area.count;
                area.minX = std::min(area.minX, x);
                area.maxX = std::max(area.maxX, x);
                area.minY = std::min(area.minY, y);
                area.maxY = std::max(area.maxY, y);
            }
        }
    }
    return area;
}

// Counts pixels whose colour is close to the given one.
inline int countPixels(int width, int height, const std::array<int, 3>& colour, int tolerance)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (std::abs(rgba[i] - colour[0]) <= tolerance && std::abs(rgba[i + 1] - colour[1]) <= tolerance
            && std::abs(rgba[i + 2] - colour[2]) <= tolerance)
            ++count;
    }
    return count;
}

class LabelTest : public SceneTest {
protected:
    Director* startBlack()
    {
        Director* director = startDirector();
        director->setClearColor(Color4F(0, 0, 0, 1));
        return director;
    }

    // Runs one frame with the node as the scene's only child.
    void showOnly(Node* node)
    {
        Scene* scene = Scene::create();
        scene->addChild(node);
        Director::getInstance()->replaceScene(scene);
        frame();
    }

    static int quadCount(Label* label)
    {
        int quads = 0;
        for (SpriteBatchNode* batch : label->getBatchNodes())
            quads += static_cast<int>(batch->getTextureAtlas()->getTotalQuads());
        return quads;
    }
};

} // namespace kiln::test
