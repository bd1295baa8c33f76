// Text field: the default placeholder, typing through the input method with a character
// limit, password display, the per-frame event order, detaching by a touch elsewhere,
// malformed UTF-8 and cloning.
#include "kiln/ui/TextField.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/Label.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/ui/UIKLTextField.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kiln::test {
namespace {

using ui::TextField;
using ui::UIKLTextField;

class UiTextField : public UiTest {
protected:
    void TearDown() override
    {
        // Leave no field attached to the process-wide input method.
        if (field) {
            field->getTextFieldRenderer()->detachWithIME();
        }
        UiTest::TearDown();
    }
    TextField* addField(Node* parent)
    {
        field = TextField::create();
        field->setPosition(200, 100);
        field->addEventListener([this](Ref*, TextField::EventType type) {
            static const char* names[] = { "attach", "detach", "insert", "delete", "enter" };
            log.push_back(names[static_cast<int>(type)]);
        });
        parent->addChild(field);
        return field;
    }
    static void type(const char* text)
    {
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text, std::strlen(text));
    }
    // What the label draws (the field's own string is the real text).
    std::string shown() const { return field->getTextFieldRenderer()->Label::getString(); }

    TextField* field = nullptr;
};

TEST_F(UiTextField, FreshFieldShowsTheDefaultPlaceholder)
{
    TextField* fresh = TextField::create();
    EXPECT_EQ(fresh->getDescription(), "TextField");
    EXPECT_EQ(fresh->getPlaceHolder(), "input words here");
    EXPECT_EQ(fresh->getTextFieldRenderer()->getSystemFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(fresh->getTextFieldRenderer()->getSystemFontSize(), 20.0f);
    EXPECT_EQ(fresh->getFontSize(), 10) << "the stored size until one is set";
    EXPECT_TRUE(fresh->isTouchEnabled());
    EXPECT_EQ(fresh->getString(), "");
    EXPECT_GT(fresh->getContentSize().width, 0.0f) << "the placeholder gives the size";
}

TEST_F(UiTextField, TapAttachesTypingReportsAndEnterDetaches)
{
    Scene* scene = runPlainScene();
    addField(scene);
    tap(200, 100);
    frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string> { "attach" }));
    EXPECT_TRUE(field->getTextFieldRenderer()->isAttachedWithIME());

    log.clear();
    type("ab");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string> { "delete", "insert" })) << "fixed order, once per frame";
    EXPECT_EQ(field->getString(), "a");

    log.clear();
    type("\n");
    frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string> { "detach", "enter" }));
    EXPECT_FALSE(field->getTextFieldRenderer()->isAttachedWithIME());
    EXPECT_EQ(field->getString(), "a");
}

TEST_F(UiTextField, TouchElsewhereDetaches)
{
    Scene* scene = runPlainScene();
    addField(scene);
    tap(200, 100);
    frame(0.016f);
    log.clear();
    tap(20, 220);
    frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string> { "detach" }));
    type("x");
    EXPECT_EQ(field->getString(), "") << "typing no longer reaches the field";
}

TEST_F(UiTextField, LimitCutsTypedTextByCharacters)
{
    Scene* scene = runPlainScene();
    addField(scene);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->setString("abc");
    tap(200, 100);

    type("\xe2\x82\xacxyz"); // a three-byte character and three more
    EXPECT_EQ(field->getString(), "abc\xe2\x82\xacx");
    type("q");
    EXPECT_EQ(field->getString(), "abc\xe2\x82\xacx") << "full: dropped";

    field->setMaxLength(2);
    EXPECT_EQ(field->getString(), "ab") << "a lower limit cuts at once";

    // Malformed UTF-8: each stray or lead byte counts once; nothing reads past the end.
    field->setMaxLength(4);
    type("\xff\xe2\x82");
    EXPECT_EQ(field->getString(), "ab\xff\xe2\x82");
    EXPECT_EQ(UIKLTextField::characterCount("\xe2\x82"), 1);
    EXPECT_EQ(UIKLTextField::firstCharacters("a\xe2\x82\xac"
                                             "b",
                  2),
        "a\xe2\x82\xac");
}

TEST_F(UiTextField, PasswordShowsStarsAndKeepsTheText)
{
    Scene* scene = runPlainScene();
    addField(scene);
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("*");
    field->setString("abc");
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_EQ(shown(), "***");

    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    tap(200, 100);
    type("de");
    EXPECT_EQ(field->getString(), "abcd");
    EXPECT_EQ(shown(), "****");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(shown(), "***");
}

TEST_F(UiTextField, CloneCopiesTextLimitAndPassword)
{
    TextField* model = TextField::create("name", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
    model->setMaxLengthEnabled(true);
    model->setMaxLength(6);
    model->setPasswordEnabled(true);
    model->setPasswordStyleText("#");
    model->setString("secret!");

    auto* copy = dynamic_cast<TextField*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "secret");
    EXPECT_EQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getFontSize(), 18);
    EXPECT_EQ(copy->getTextFieldRenderer()->getTrueTypeSpec().fontSize, 18.0f);
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 6);
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_EQ(copy->getPasswordStyleText(), "#");
    EXPECT_EQ(copy->getTextFieldRenderer()->Label::getString(), "######");
}

} // namespace
} // namespace kiln::test
