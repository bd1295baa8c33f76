// The text field driven through the real IME dispatcher: insertion up to a line feed,
// secure entry, backspace, the cursor keys, the attached empty field and the blink.

#include "LabelTestSupport.h"

#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/TextFieldTTF.h"
#include "kiln/base/IMEDispatcher.h"

namespace kiln::test {
namespace {

class TextFieldTest : public LabelTest {
protected:
    TextFieldTTF* attachedField(const std::string& text = "")
    {
        TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("name", kDejaVuSans, 20);
        EXPECT_NE(field, nullptr);
        EXPECT_TRUE(field->isCursorEnabled());
        EXPECT_TRUE(field->attachWithIME());
        if (!text.empty())
            type(text);
        return field;
    }

    static void type(const std::string& text)
    {
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
    }
    static void key(int code) { IMEDispatcher::sharedDispatcher()->dispatchControlKey(code); }
    static void backspace() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

    // The label's shown text without the cursor bytes.
    static std::string shown(TextFieldTTF* field)
    {
        std::string text = field->Label::getString();
        const size_t cursor = text.find('\b');
        if (cursor != std::string::npos)
            text.erase(cursor, 2);
        return text;
    }
};

TEST_F(TextFieldTest, LineFeedInsertsTheTextBeforeItAndDetaches)
{
    startDirector();
    TextFieldTTF* field = attachedField();
    type("ab\ncd");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(field->isAttachedWithIME());
    type("ef"); // nothing is attached any more
    EXPECT_EQ(field->getString(), "ab");
}

TEST_F(TextFieldTest, SecureEntryShowsOneMarkPerCharacter)
{
    startDirector();
    TextFieldTTF* field = attachedField();
    field->setSecureTextEntry(true);
    type("ab\xc3\xa9"
         "cd"); // five characters, one of them two bytes long
    EXPECT_EQ(field->getCharCount(), 5);
    EXPECT_EQ(shown(field), "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2");
    EXPECT_EQ(field->getString(),
        "ab\xc3\xa9"
        "cd");
}

TEST_F(TextFieldTest, BackspaceAtTheStartOnlyEmptiesASingleCharacter)
{
    startDirector();
    TextFieldTTF* field = attachedField("xy");
    key(TextFieldTTF::KEY_HOME);
    backspace();
    EXPECT_EQ(field->getString(), "xy");
    key(TextFieldTTF::KEY_END);
    backspace();
    EXPECT_EQ(field->getString(), "x");
    key(TextFieldTTF::KEY_HOME);
    backspace();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getCursorPosition(), 0u);
}

TEST_F(TextFieldTest, CursorKeysMoveAndEdit)
{
    startDirector();
    TextFieldTTF* field = attachedField("ab\xc3\xa9"
                                        "d");
    EXPECT_EQ(field->getCursorPosition(), 4u);
    struct Step {
        int key;
        size_t cursor;
        const char* text;
    };
    const Step steps[] = {
        { TextFieldTTF::KEY_LEFT_ARROW, 3,
            "ab\xc3\xa9"
            "d" },
        { TextFieldTTF::KEY_LEFT_ARROW, 2,
            "ab\xc3\xa9"
            "d" },
        { TextFieldTTF::KEY_DELETE, 2, "abd" },
        { TextFieldTTF::KEY_HOME, 0, "abd" },
        { TextFieldTTF::KEY_LEFT_ARROW, 0, "abd" },
        { TextFieldTTF::KEY_RIGHT_ARROW, 1, "abd" },
        { TextFieldTTF::KEY_END, 3, "abd" },
        { TextFieldTTF::KEY_RIGHT_ARROW, 3, "abd" },
        { TextFieldTTF::KEY_DELETE, 3, "abd" },
    };
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(field->getCursorPosition(), step.cursor) << "key " << step.key;
        EXPECT_EQ(field->getString(), step.text) << "key " << step.key;
    }
    // Typing goes in at the cursor, and the label holds the cursor there.
    key(TextFieldTTF::KEY_LEFT_ARROW);
    type("Z");
    EXPECT_EQ(field->getString(), "abZd");
    EXPECT_EQ(field->Label::getString(), "abZ\b|d");
    key(TextFieldTTF::KEY_ESCAPE);
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmptyAndDetached)
{
    startDirector();
    TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("name", kDejaVuSans, 20);
    field->setTextColor(Color4B(0, 255, 0, 255));
    EXPECT_EQ(field->Label::getString(), "name");
    EXPECT_EQ(field->Label::getTextColor(), Color4B(127, 127, 127, 255));

    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(field->Label::getString(), std::string("\b|"));
    EXPECT_EQ(field->Label::getTextColor(), Color4B(0, 255, 0, 255));

    type("dragon");
    field->setPlaceHolder("other");
    EXPECT_EQ(shown(field), "dragon");
    EXPECT_EQ(field->getPlaceHolder(), "other");
}

TEST_F(TextFieldTest, CursorBlinksHalfASecondOnAndOff)
{
    startDirector();
    TextFieldTTF* field = attachedField("ab");
    auto cursorOpacity = [field] {
        LabelLetter* cursor = field->getLetter(static_cast<int>(field->getCursorPosition()) + 1);
        return cursor ? static_cast<int>(cursor->getOpacity()) : -1;
    };
    field->update(0.0f);
    EXPECT_EQ(cursorOpacity(), 255);
    // Shown for a second after a move, then half a second off, half a second on.
    const struct {
        float delta;
        int opacity;
    } ticks[] = { { 0.9f, 255 }, { 0.2f, 0 }, { 0.35f, 0 }, { 0.1f, 255 }, { 0.45f, 255 }, { 0.1f, 0 } };
    for (const auto& tick : ticks) {
        field->update(tick.delta);
        EXPECT_EQ(cursorOpacity(), tick.opacity) << field->getCursorShowingTime();
    }
    key(TextFieldTTF::KEY_LEFT_ARROW);
    field->update(0.1f);
    EXPECT_EQ(cursorOpacity(), 255);
}

} // namespace
} // namespace kiln::test
