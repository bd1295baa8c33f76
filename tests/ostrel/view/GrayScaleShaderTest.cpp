// The grey-scale program setter: plain and separate-alpha textured nodes, null nodes.
#include "ostrel/view/GrayScaleShader.h"

#include "kiln/2d/Sprite.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kiln;

class GrayScaleShader : public kiln::test::GlDirectorFixture {
protected:
    Texture2D* makeTexture()
    {
        std::vector<uint8_t> pixels(16, 255);
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
            Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
        texture->autorelease();
        return texture;
    }
};

TEST_F(GrayScaleShader, PicksTheProgramByTheNodesCurrentOne)
{
    Sprite* plain = Sprite::createWithTexture(makeTexture());
    ostrel::applyGrayScaleShader(plain);
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache->getGLProgram("CVShaderGrayScale"), nullptr);
    EXPECT_EQ(plain->getGLProgram(), cache->getGLProgram("CVShaderGrayScale"));

    Texture2D* withAlpha = makeTexture();
    withAlpha->setAlphaTexture(makeTexture());
    Sprite* separate = Sprite::createWithTexture(withAlpha);
    ASSERT_EQ(separate->getGLProgram(),
        cache->getGLProgram(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP));
    ostrel::applyGrayScaleShader(separate);
    EXPECT_EQ(separate->getGLProgram(), cache->getGLProgram("CVShaderGrayScaleETC1"));

    ostrel::applyGrayScaleShader(nullptr);
}

} // namespace
