// Label layout: word wrapping, the Japanese line-break rule, content sizes, the backspace
// overlay and the SHRINK and CLAMP overflow modes.

#include "LabelTestSupport.h"

namespace kiln::test {
namespace {

class LabelLayoutTest : public LabelTest {
protected:
    // A character map of 16 x 16 cells covering U+3000 to U+30FF (ideographic space,
    // punctuation and kana): every letter is 16 points wide and advances 16.
    Label* kanaLabel()
    {
        Label* label = Label::createWithCharMap(createSolidTexture(256, 256), 16, 16, 0x3000);
        EXPECT_NE(label, nullptr);
        return label;
    }

    static std::vector<int> linesOf(Label* label)
    {
        std::vector<int> lines;
        for (int i = 0; i < label->getStringLength(); ++i)
            lines.push_back(label->getPlacedLetters()[static_cast<size_t>(i)].lineIndex);
        return lines;
    }
};

TEST_F(LabelLayoutTest, WordsWrapAtTheMaximumLineWidth)
{
    startDirector();
    Label* label = Label::createWithTTF("Hello world", kDejaVuSans, 20);
    ASSERT_NE(label, nullptr);
    const float oneLine = label->getContentSize().width;
    EXPECT_EQ(label->getStringNumLines(), 1);

    label->setMaxLineWidth(oneLine * 0.75f);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getPlacedLetters()[6].lineIndex, 1); // "w" starts the second line
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * label->getLineHeight());

    // A word wider than the line is not pushed below an empty first line: it starts on
    // line 0 and is cut where the width runs out.
    Label* word = Label::createWithTTF("Supercalifragilistic", kDejaVuSans, 20);
    word->setMaxLineWidth(60);
    ASSERT_GE(word->getStringNumLines(), 2);
    EXPECT_EQ(word->getPlacedLetters()[0].lineIndex, 0);
    EXPECT_GT(word->getPlacedLetters()[1].lineIndex + 1, 0);
    for (float width : word->getLineWidths())
        EXPECT_LE(width, 60.0f);
}

TEST_F(LabelLayoutTest, JapaneseFullStopNeverStartsALine)
{
    startDirector();
    // Four kana fill a 64-point line exactly; the full stop (U+3002) comes fifth.
    const std::string text = "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x80\x82";
    Label* label = kanaLabel();
    label->setLineBreakLanguage(LineBreakLanguage::JAPANESE);
    label->setString(text);
    label->setMaxLineWidth(64);
    EXPECT_EQ(linesOf(label), (std::vector<int> { 0, 0, 0, 1, 1 }));

    Label* plain = kanaLabel();
    plain->setString(text);
    plain->setMaxLineWidth(64);
    EXPECT_EQ(linesOf(plain), (std::vector<int> { 0, 0, 0, 0, 1 }));

    plain->setLineBreakLanguage(LineBreakLanguage::JAPANESE);
    EXPECT_EQ(linesOf(plain), (std::vector<int> { 0, 0, 0, 1, 1 }));
    // Korean wraps at spaces only; ideographs are not tokens of their own.
    plain->setLineBreakLanguage(LineBreakLanguage::KOREAN);
    EXPECT_EQ(linesOf(plain), (std::vector<int> { 0, 0, 0, 0, 1 }));
}

TEST_F(LabelLayoutTest, FixedWidthBoxShrinksToItsText)
{
    startDirector();
    Label* label = Label::createWithTTF("Hi", kDejaVuSans, 20, Size(200, 0));
    ASSERT_NE(label, nullptr);
    label->updateContent();
    const Size natural = label->getNaturalTextSize();
    ASSERT_GT(natural.width, 0);
    ASSERT_LT(natural.width, 200);
    EXPECT_FLOAT_EQ(label->getContentSize().width, natural.width);
    EXPECT_FLOAT_EQ(label->getBoundingBox().size.width, natural.width);

    // Content-size queries lay out a dirty label first.
    label->setString("Hi Hi");
    EXPECT_GT(label->getContentSize().width, natural.width);
}

TEST_F(LabelLayoutTest, BackspaceDrawsTheNextLetterOverThePen)
{
    startDirector();
    Label* label = Label::createWithCharMap(createSolidTexture(256, 64), 16, 16, 32);
    ASSERT_NE(label, nullptr);
    label->setString("A\bBC");
    ASSERT_EQ(label->getStringLength(), 4);
    const auto& letters = label->getPlacedLetters();
    EXPECT_FALSE(letters[1].valid);
    EXPECT_FLOAT_EQ(letters[0].x, 0);
    EXPECT_FLOAT_EQ(letters[2].x, 16);
    EXPECT_FLOAT_EQ(letters[3].x, 16);
    EXPECT_EQ(quadCount(label), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 32);
}

TEST_F(LabelLayoutTest, ShrinkLowersTheFontByWholePointsUntilTheTextFits)
{
    startDirector();
    const std::string text = "dragons hatch on floating islands at dawn";
    Label* label = Label::createWithTTF(text, kDejaVuSans, 30, Size(200, 0));
    ASSERT_NE(label, nullptr);
    const float tallAt30 = label->getContentSize().height;

    label->setOverflow(OverflowMode::SHRINK);
    label->setDimensions(200, tallAt30 + 10);
    label->updateContent();
    EXPECT_FLOAT_EQ(label->getRenderingFontSize(), 30); // it fits: nothing changes

    const size_t atlases = FontAtlasPool::getAtlasCount();
    label->setDimensions(200, 40);
    label->updateContent();
    const float size = label->getRenderingFontSize();
    EXPECT_LT(size, 30);
    EXPECT_EQ(size, std::floor(size));
    EXPECT_LE(label->getNaturalTextSize().height, 40.5f);
    EXPECT_FLOAT_EQ(label->getUnshrunkFontSize(), 30);
    // Only the final size gets an atlas of its own.
    EXPECT_LE(FontAtlasPool::getAtlasCount(), atlases + 1);

    // More room brings the original size back.
    label->setDimensions(200, 0);
    label->updateContent();
    EXPECT_FLOAT_EQ(label->getRenderingFontSize(), 30);
}

TEST_F(LabelLayoutTest, ClampHidesLettersOutsideTheBox)
{
    startDirector();
    Label* label = Label::createWithCharMap(createSolidTexture(256, 64), 16, 16, 32);
    label->setString("ABCDEFGH"); // 128 points
    label->enableWrap(false);
    label->setOverflow(OverflowMode::CLAMP);
    label->setDimensions(64, 16);
    label->updateContent();
    EXPECT_EQ(quadCount(label), 4); // letters whose right edge passes 64 are cut
    label->setOverflow(OverflowMode::NONE);
    label->updateContent();
    EXPECT_EQ(quadCount(label), 8);
}

} // namespace
} // namespace kiln::test
