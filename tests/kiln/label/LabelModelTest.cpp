// Label creation, font selection, the shared atlas references and the bad-font paths.

#include "LabelTestSupport.h"

#include "support/TempDir.h"

#include <fstream>

namespace kiln::test {
namespace {

class LabelModelTest : public LabelTest { };

TEST_F(LabelModelTest, EmptyLabelIsSystemTextAndDescribesItself)
{
    startDirector();
    Label* label = Label::create();
    EXPECT_EQ(label->getLabelType(), LabelKind::SYSTEM_TEXT);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setTag(5);
    label->setString("abc");
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = >abc");
}

TEST_F(LabelModelTest, SameStringDoesNotMarkTheLabelDirty)
{
    startDirector();
    Label* label = Label::createWithTTF("abc", kDejaVuSans, 20);
    ASSERT_NE(label, nullptr);
    label->updateContent();
    ASSERT_FALSE(label->isContentDirty());
    label->setString("abc");
    EXPECT_FALSE(label->isContentDirty());
    label->setString("abd");
    EXPECT_TRUE(label->isContentDirty());

    // Text that is not UTF-8 keeps the last good UTF-16 text.
    label->setString("x\xff");
    EXPECT_EQ(label->getString(), "x\xff");
    EXPECT_EQ(label->getUTF16String(), u"abd");
}

TEST_F(LabelModelTest, LabelsShareOneAtlasPerSpecAndGiveBackTheirReferences)
{
    startDirector();
    TrueTypeFontSpec spec;
    spec.fontFilePath = kDejaVuSans;
    spec.fontSize = 18;
    const size_t before = FontAtlasPool::getAtlasCount();
    Label* first = Label::createWithTTF(spec, "one");
    Label* second = Label::createWithTTF(spec, "two");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    FontAtlas* atlas = first->getFontAtlas();
    EXPECT_EQ(second->getFontAtlas(), atlas);
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), before + 1);

    // Selecting the same spec again hands the extra reference straight back.
    const auto references = atlas->getReferenceCount();
    EXPECT_TRUE(first->setTrueTypeSpec(spec));
    EXPECT_EQ(atlas->getReferenceCount(), references);

    first->retain();
    second->retain();
    drainPool();
    first->release();
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), before + 1);
    second->release();
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), before);
}

TEST_F(LabelModelTest, OutlinedSpecDrawsTheOutlineInsteadOfADistanceField)
{
    startDirector();
    TrueTypeFontSpec spec;
    spec.fontFilePath = kDejaVuSans;
    spec.fontSize = 20;
    spec.outlineSize = 2;
    spec.distanceFieldEnabled = true;
    Label* label = Label::createWithTTF(spec, "A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelEffectType(), TextEffect::OUTLINE);
    EXPECT_FALSE(label->getTrueTypeSpec().distanceFieldEnabled);
    EXPECT_EQ(label->getGLProgram(),
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_OUTLINE)->getGLProgram());
}

TEST_F(LabelModelTest, BadFontFilesLeaveAnEmptySystemTextLabel)
{
    startDirector();
    brimvale::test::TempDir dir;
    const auto random = dir.path() / "random.ttf";
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) & 0xFF);
    brimvale::test::writeFile(random, bytes);
    const auto png = dir.path() / "picture.ttf";
    brimvale::test::writeFile(png, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));

    EXPECT_EQ(Label::createWithTTF("x", (dir.path() / "missing.ttf").string(), 20), nullptr);
    for (const auto& path : { random, png }) {
        Label* label = Label::createWithTTF("text", path.string(), 20);
        ASSERT_NE(label, nullptr) << path; // the file exists, so creation itself succeeds
        EXPECT_EQ(label->getLabelType(), LabelKind::SYSTEM_TEXT);
        EXPECT_EQ(label->getString(), "");
        EXPECT_EQ(label->getFontAtlas(), nullptr);
        TrueTypeFontSpec spec;
        spec.fontFilePath = path.string();
        Label* other = Label::createWithTTF("keep", kDejaVuSans, 20);
        EXPECT_FALSE(other->setTrueTypeSpec(spec));
        EXPECT_EQ(other->getString(), "");
        EXPECT_EQ(other->getLabelType(), LabelKind::SYSTEM_TEXT);
    }
}

TEST_F(LabelModelTest, SystemFontSpecShadowUsesTheOpacityAsAlpha)
{
    startDirector();
    SystemFontSpec spec;
    spec.fontName = "Helvetica";
    spec.fontSize = 16;
    spec.fontFillColor = Color3B(10, 20, 30);
    spec.fontAlpha = 200;
    spec.shadow.enabled = true;
    spec.shadow.opacity = 0.5f;
    spec.shadow.offset = Size(3, -1);
    Label* label = Label::create();
    label->setSystemFontSpec(spec);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(Color4B(label->getShadowColor()), Color4B(0, 0, 0, 127));
    EXPECT_EQ(label->getShadowOffset(), Size(3, -1));
    EXPECT_EQ(label->getTextColor(), Color4B(10, 20, 30, 200));
    const SystemFontSpec back = label->getSystemFontSpec();
    EXPECT_EQ(back.fontSize, 16);
    EXPECT_FALSE(back.shadow.enabled);
    EXPECT_FALSE(back.stroke.enabled);
}

} // namespace
} // namespace kiln::test
