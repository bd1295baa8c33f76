// The client started the way the program starts it: the application delegate opens the
// window and hands the view to the director, the run loop draws frames on the X server.
// Nothing is set up by hand that the start-up does itself (GPU limits, capabilities,
// configuration); the test only puts a scene on screen and reads the frame back.
#include "../kiln/platform/TestImages.h"
#include "app/KLAppDelegate.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/renderer/Texture2D.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

const Rgb kRed { 255, 0, 0 };
const Rgb kGreen { 0, 255, 0 };

// A 16x16 picture: red left half, green right half.
std::string twoColourPng()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgb& c = x < 8 ? kRed : kGreen;
            pixels.insert(pixels.end(), { uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255 });
        }
    }
    return kiln_test::encodePng(16, 16, PNG_COLOR_TYPE_RGBA, pixels);
}

// The program's delegate; after its own launch it shows a scene with a sprite loaded
// from a PNG through the texture cache and a label, and after a few frames copies the
// back buffer (before the swap) and closes the window.
class StartupApp : public KLAppDelegate {
public:
    explicit StartupApp(std::string spritePath)
        : _spritePath(std::move(spritePath))
    {
    }

    bool applicationDidFinishLaunching() override
    {
        if (!KLAppDelegate::applicationDidFinishLaunching())
            return false;
        kiln::Director* director = kiln::Director::getInstance();
        kiln::Scene* scene = kiln::Scene::create();
        sprite = kiln::Sprite::create(_spritePath);
        if (sprite) {
            sprite->getTexture()->setAliasTexParameters();
            sprite->setScale(4.0f); // 64x64 on screen
            sprite->setPosition(200, 200);
            scene->addChild(sprite);
        }
        label = kiln::Label::createWithTTF("HHH", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
        if (label) {
            label->setTextColor(kiln::Color4B::WHITE);
            label->setAnchorPoint(kiln::Vec2::ZERO);
            label->setPosition(600, 300);
            scene->addChild(label);
        }
        director->replaceScene(scene);
        director->getEventDispatcher()->addCustomEventListener(
            kiln::Director::EVENT_AFTER_DRAW, [this](kiln::EventCustom*) { afterDraw(); });
        return true;
    }

    bool spriteLoaded = false;
    kiln::Sprite* sprite = nullptr;
    kiln::Label* label = nullptr;
    int frames = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA rows, bottom-up
    kiln::Size labelSize;
    int maxTextureSize = 0;

    Rgb at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return { pixels[i], pixels[i + 1], pixels[i + 2] };
    }

private:
    void afterDraw()
    {
        if (++frames != 5)
            return;
        auto* view = static_cast<kiln::GLViewImpl*>(kiln::Director::getInstance()->getOpenGLView());
        glfwGetFramebufferSize(view->getWindow(), &width, &height);
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (label)
            labelSize = label->getContentSize();
        maxTextureSize = kiln::Configuration::getInstance()->getMaxTextureSize();
        glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
    }

    std::string _spritePath;
};

TEST(Startup, TheProgramsOwnPathDrawsASpriteFromAPngAndALabel)
{
    ASSERT_TRUE(brimvale::test::ensureDisplay());
    brimvale::test::TempDir dir;
    const std::string spritePath = dir.file("halves.png");
    brimvale::test::writeFile(spritePath, twoColourPng());

    StartupApp app(spritePath);
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(app.frames >= 5, true) << "the run loop did not draw";
    EXPECT_GT(app.maxTextureSize, 0) << "the start-up did not read the GPU's limits";
    ASSERT_NE(app.sprite, nullptr) << "the PNG was refused";
    ASSERT_NE(app.label, nullptr);
    ASSERT_FALSE(app.pixels.empty());

    // The sprite covers (168..232, 168..232): red on the left, green on the right.
    EXPECT_EQ(app.at(180, 200), kRed);
    EXPECT_EQ(app.at(220, 200), kGreen);
    EXPECT_EQ(app.at(180, 175), kRed);
    EXPECT_EQ(app.at(220, 225), kGreen);
    const Rgb background = app.at(5, 5);
    EXPECT_EQ(app.at(150, 200), background);
    EXPECT_EQ(app.at(250, 200), background);

    // The label's ink lies inside its box and nowhere else on its row band.
    ASSERT_GT(app.labelSize.width, 0);
    int inkInside = 0;
    int inkOutside = 0;
    const int x0 = 600;
    const int y0 = 300;
    const int x1 = x0 + static_cast<int>(app.labelSize.width);
    const int y1 = y0 + static_cast<int>(app.labelSize.height);
    for (int y = y0 - 20; y < y1 + 20; ++y) {
        for (int x = x0 - 40; x < x1 + 40; ++x) {
            const Rgb c = app.at(x, y);
            const bool ink = c[0] > 200 && c[1] > 200 && c[2] > 200;
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            (inside ? inkInside : inkOutside) += ink ? 1 : 0;
        }
    }
    EXPECT_GT(inkInside, 200) << "the label drew no ink";
    EXPECT_EQ(inkOutside, 0);
}

} // namespace
