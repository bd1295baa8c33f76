// Label drawing read back from the window: glyph pixels, outline and shadow, the command a
// label issues per kind, system text, and the effects that change state only.

#include "LabelTestSupport.h"

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"

namespace kiln::test {
namespace {

class LabelRenderingTest : public LabelTest {
protected:
    std::vector<RenderCommand*> commandsOf(Label* label)
    {
        Renderer* renderer = Director::getInstance()->getRenderer();
        renderer->clean();
        label->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        auto commands = renderer->getRenderQueue(0).getSubQueue(RenderQueue::GLOBALZ_ZERO);
        renderer->clean();
        return commands;
    }
};

TEST_F(LabelRenderingTest, TrueTypeGlyphsDrawInsideTheBoundingBox)
{
    startBlack();
    Label* label = Label::createWithTTF("Hi", kDejaVuSans, 40);
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 100);
    showOnly(label);

    const LitArea area = litArea(320, 240, 40);
    ASSERT_GT(area.count, 50);
    const Rect box = label->getBoundingBox();
    EXPECT_GE(area.minX, std::floor(box.getMinX()));
    EXPECT_LE(area.maxX, std::ceil(box.getMaxX()));
    EXPECT_GE(area.minY, std::floor(box.getMinY()));
    EXPECT_LE(area.maxY, std::ceil(box.getMaxY()));
}

TEST_F(LabelRenderingTest, OutlineAndShadowAddPixels)
{
    startBlack();
    Label* plain = Label::createWithTTF("Hi", kDejaVuSans, 40);
    plain->setPosition(100, 100);
    showOnly(plain);
    const LitArea plainArea = litArea(320, 240, 40);
    EXPECT_EQ(countPixels(320, 240, { 255, 0, 0 }, 60), 0);

    Label* outlined = Label::createWithTTF("Hi", kDejaVuSans, 40);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 2);
    outlined->setPosition(100, 100);
    showOnly(outlined);
    EXPECT_EQ(outlined->getLabelEffectType(), TextEffect::OUTLINE);
    EXPECT_GT(countPixels(320, 240, { 255, 0, 0 }, 60), 40);
    EXPECT_GT(litArea(320, 240, 40).count, plainArea.count);

    Label* shadowed = Label::createWithTTF("Hi", kDejaVuSans, 40);
    shadowed->enableShadow(Color4B(0, 0, 255, 255), Size(2, -2));
    shadowed->setPosition(100, 100);
    showOnly(shadowed);
    const LitArea shadowArea = litArea(320, 240, 40);
    EXPECT_EQ(shadowArea.maxX, plainArea.maxX + 2);
    EXPECT_EQ(shadowArea.minY, plainArea.minY - 2);
    EXPECT_GT(countPixels(320, 240, { 0, 0, 255 }, 60), 0);
}

TEST_F(LabelRenderingTest, CharMapDrawsThroughAQuadCommandUnlessShadowed)
{
    startBlack();
    Label* label = Label::createWithCharMap(createSolidTexture(256, 64), 16, 16, 32);
    label->setString("AB");
    label->setPosition(100, 100);

    auto commands = commandsOf(label);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], &label->getQuadCommand());

    label->enableShadow(Color4B::BLACK, Size(2, -2));
    commands = commandsOf(label);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], &label->getCustomCommand());
    EXPECT_EQ(label->getGLProgram(),
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
            ->getGLProgram());
    showOnly(label);
    EXPECT_EQ(pixel(100, 100), (std::array<int, 4> { 255, 255, 255, 255 }));

    label->disableEffect(TextEffect::SHADOW);
    commands = commandsOf(label);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], &label->getQuadCommand());
}

TEST_F(LabelRenderingTest, SystemTextDrawsASpriteAndSharesItsTextureWithAnEqualShadow)
{
    startBlack();
    Label* label = Label::createWithSystemFont("Dragon", "Helvetica", 24);
    label->setPosition(100, 100);
    showOnly(label);
    ASSERT_NE(label->getTextSprite(), nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_GT(litArea(320, 240, 40).count, 0);
    EXPECT_EQ(label->getLetter(0), nullptr);

    label->enableShadow(Color4B::WHITE, Size(2, -2));
    label->updateContent();
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());

    label->enableShadow(Color4B(255, 0, 0, 255), Size(2, -2));
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_NE(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());
}

// System text wider than the GPU's largest texture gets no texture: the label draws
// nothing, and says so once.
TEST_F(LabelRenderingTest, SystemTextWiderThanTheLargestTextureDrawsNothing)
{
    startBlack();
    const int largest = Configuration::getInstance()->getMaxTextureSize();
    ASSERT_GT(largest, 0);
    Label* label = Label::createWithSystemFont("Dragon", "Helvetica", 24, Size(float(largest) * 2, 30));
    label->setPosition(100, 100);
    testing::internal::CaptureStdout();
    showOnly(label);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(litArea(320, 240, 40).count, 0);
    EXPECT_NE(out.find("larger than the largest texture"), std::string::npos) << out;
}

TEST_F(LabelRenderingTest, EffectsThatOnlyChangeState)
{
    startDirector();
    Label* label = Label::createWithTTF("Hi", kDejaVuSans, 20);
    label->enableBold();
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1);
    EXPECT_TRUE(label->isShadowEnabled());
    label->disableEffect(TextEffect::BOLD);
    label->disableEffect(TextEffect::BOLD);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0);
    EXPECT_FALSE(label->isShadowEnabled());

    label->enableItalics();
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 12);
    label->disableEffect(TextEffect::ITALICS);
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 0);

    label->enableUnderline();
    ASSERT_NE(label->getUnderlineNode(), nullptr);
    EXPECT_EQ(label->getUnderlineNode()->getLocalZOrder(), Label::UNDERLINE_Z_ORDER);
    label->setMaxLineWidth(10);
    label->setString("Hi Hi");
    label->updateContent();
    EXPECT_EQ(label->getUnderlineNode()->getLineVertexCount(), 2 * label->getStringNumLines());
    label->disableEffect(TextEffect::ALL);
    EXPECT_EQ(label->getUnderlineNode(), nullptr);

    Label* charMap = Label::createWithCharMap(createSolidTexture(256, 64), 16, 16, 32);
    charMap->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(charMap->getLabelEffectType(), TextEffect::NONE);
}

TEST_F(LabelRenderingTest, HiddenLetterBecomesTransparentAndTheOthersStay)
{
    startDirector();
    Label* label = Label::createWithCharMap(createSolidTexture(256, 64), 16, 16, 32);
    label->setString("ABC");
    LabelLetter* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->getLetter(1), letter);
    EXPECT_EQ(label->getIndividualLetterCount(), 1u);
    letter->setVisible(false);
    EXPECT_TRUE(letter->isVisible() == false || !letter->isLetterVisible());

    TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
    const V3F_C4B_T2F_Quad* quads = atlas->getQuads();
    EXPECT_EQ(quads[0].tl.colors.a, 255);
    EXPECT_EQ(quads[1].tl.colors.a, 0);
    EXPECT_EQ(quads[1].br.colors.a, 0);
    EXPECT_EQ(quads[2].tl.colors.a, 255);

    // Letters beyond a shorter text are dropped at the next layout.
    label->setString("A");
    label->updateContent();
    EXPECT_EQ(label->getIndividualLetterCount(), 0u);
}

} // namespace
} // namespace kiln::test
