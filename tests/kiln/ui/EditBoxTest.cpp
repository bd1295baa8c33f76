// Edit boxes typed into through the desktop window's own input path: characters and
// keys go in through the window callbacks, the in-window input surface filters them,
// and the box and its delegate follow.
#include "kiln/ui/EditBox.h"

#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/extensions/CVEditBox.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/ui/EditBoxImplDesktop.h"
#include "kiln/ui/InWindowInputBox.h"
#include "kiln/ui/Scale9Sprite.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Box = ui::EditBox;
using ui::InWindowInputBox;

struct Recorder : ui::EditBoxDelegate {
    void editBoxEditingDidBegin(Box*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(Box*) override { log.push_back("end"); }
    void editBoxTextChanged(Box*, const std::string& text) override { log.push_back("changed " + text); }
    void editBoxReturn(Box*) override { log.push_back("return"); }
    void editBoxEditingDidEndWithAction(Box*, EditBoxEndAction) override { log.push_back("action"); }
    std::vector<std::string> log;
};

// One real window for the program, made the director's view for each test.
class EditBoxFixture : public ::testing::Test {
protected:
    static constexpr float W = 320;
    static constexpr float H = 240;

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(brimvale::test::ensureDisplay());
        s_view = GLViewImpl::createWithRect("Brimvale", Rect(0, 0, W, H), 1.0f, false);
        ASSERT_NE(s_view, nullptr);
        s_view->retain();
    }
    static void TearDownTestSuite()
    {
        if (s_view) {
            s_view->end();
            s_view = nullptr;
        }
    }
    void SetUp() override
    {
        ASSERT_NE(s_view, nullptr);
        s_view->setDesignResolutionSize(W, H, ResolutionPolicy::SHOW_ALL);
        Director* director = Director::getInstance();
        director->setOpenGLView(s_view);
        scene = Scene::create();
        director->runWithScene(scene);
        director->drawScene();
    }
    void TearDown() override
    {
        if (InputBoxPlatformOpen())
            InWindowInputBox::instance()->dismiss();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::getInstance()->setOpenGLView(nullptr);
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static bool InputBoxPlatformOpen() { return InWindowInputBox::instance()->isOpen(); }

    // A 200x40 box at (20, 20) in the scene.
    Box* addBox(bool lowercase = true)
    {
        Box* box = Box::create(Size(200, 40), ui::Scale9Sprite::create());
        box->setAnchorPoint(Vec2::ZERO);
        box->setPosition(20, 20);
        box->setDelegate(&recorder);
        if (lowercase)
            box->setInputFlag(Box::InputFlag::LOWERCASE_ALL_CHARACTERS);
        scene->addChild(box);
        return box;
    }
    static ui::EditBoxImplDesktop* impl(Box* box)
    {
        return static_cast<ui::EditBoxImplDesktop*>(box->getImpl());
    }

    void tapAt(float x, float y)
    {
        intptr_t ids[1] = { 0 };
        float xs[1] = { x };
        float ys[1] = { H - y };
        s_view->handleTouchesBegin(1, ids, xs, ys);
        s_view->handleTouchesEnd(1, ids, xs, ys);
    }
    void tapNode(Node* node)
    {
        const Vec2 centre = node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        tapAt(centre.x, centre.y);
    }
    void type(const std::u32string& text)
    {
        for (char32_t ch : text)
            s_view->onGLFWCharCallback(s_view->getWindow(), static_cast<unsigned int>(ch));
    }
    void key(int glfwKey)
    {
        s_view->onGLFWKeyCallback(s_view->getWindow(), glfwKey, 0, GLFW_PRESS, 0);
        s_view->onGLFWKeyCallback(s_view->getWindow(), glfwKey, 0, GLFW_RELEASE, 0);
    }

    static GLViewImpl* s_view;
    Scene* scene = nullptr;
    Recorder recorder;
};
GLViewImpl* EditBoxFixture::s_view = nullptr;
using EditBox = EditBoxFixture;

TEST_F(EditBox, TypeThenCancel)
{
    Box* box = addBox();
    box->setPlaceHolder("Your name");
    Label* label = impl(box)->getLabel();
    Label* placeholder = impl(box)->getPlaceholderLabel();
    EXPECT_TRUE(placeholder->isVisible());

    tapAt(50, 40);
    ASSERT_TRUE(InputBoxPlatformOpen());
    EXPECT_EQ(InWindowInputBox::instance()->getPrompt(), "Your name");
    EXPECT_EQ(InWindowInputBox::instance()->getTitle(), "Input");
    EXPECT_NE(InWindowInputBox::instance()->getPanel()->getParent(), nullptr);
    EXPECT_TRUE(impl(box)->isEditing());

    type(U"abc");
    Director::getInstance()->drawScene(); // the box and the surface draw over the scene
    EXPECT_EQ(label->getString(), "abc");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(box->getText(), "abc");

    key(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(InputBoxPlatformOpen());
    EXPECT_EQ(recorder.log,
        (std::vector<std::string> {
            "begin", "changed a", "changed ab", "changed abc", "changed ", "end", "return" }));
    EXPECT_EQ(box->getText(), "");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(impl(box)->isEditing());

    // Backspace edits while the surface is open.
    recorder.log.clear();
    box->openKeyboard();
    type(U"xy");
    key(GLFW_KEY_BACKSPACE);
    EXPECT_EQ(recorder.log.back(), "changed x");
    key(GLFW_KEY_ESCAPE);
}

TEST_F(EditBox, ConfirmKeepsTheText)
{
    enum class How { ENTER, BUTTON };
    for (How how : { How::ENTER, How::BUTTON }) {
        Box* box = addBox();
        box->setText("old");
        box->openKeyboard();
        type(U"!");
        if (how == How::ENTER)
            key(GLFW_KEY_ENTER);
        else
            tapNode(InWindowInputBox::instance()->getConfirmButton());
        EXPECT_FALSE(InputBoxPlatformOpen());
        EXPECT_EQ(box->getText(), "old!");
        EXPECT_EQ(impl(box)->getLabel()->getString(), "old!");
        EXPECT_EQ(recorder.log.back(), "return");
        box->removeFromParent();
    }
    // The cancel button restores.
    Box* box = addBox();
    box->setText("keep");
    box->openKeyboard();
    type(U"zz");
    tapNode(InWindowInputBox::instance()->getCancelButton());
    EXPECT_EQ(box->getText(), "keep");
}

TEST_F(EditBox, FlagNeverSetUpperCasesNewInput)
{
    Box* box = addBox(false);
    box->setText("mixed Case");
    EXPECT_EQ(impl(box)->getLabel()->getString(), "mixed Case");
    box->openKeyboard();
    type(U"ab\u00e9");
    EXPECT_EQ(box->getText(), "mixed CaseAB\u00c9");
    key(GLFW_KEY_ENTER);
}

TEST_F(EditBox, NumericModeTakesDigitsOnlyAndMaxLengthCountsUtf16Units)
{
    Box* box = addBox();
    box->setInputMode(Box::InputMode::NUMERIC);
    box->openKeyboard();
    type(U"1a2-3");
    EXPECT_EQ(box->getText(), "123");
    key(GLFW_KEY_ESCAPE);

    Box* limited = addBox();
    limited->setMaxLength(8);
    limited->openKeyboard();
    type(U"abcdefg\U0001F409h");
    // The dragon takes two units and does not fit after seven; "h" does.
    EXPECT_EQ(limited->getText(), "abcdefgh");
    type(U"i");
    EXPECT_EQ(limited->getText(), "abcdefgh");
    key(GLFW_KEY_ENTER);
    EXPECT_EQ(limited->getText(), "abcdefgh");
}

TEST_F(EditBox, PasswordMasksOneStarPerCharacter)
{
    Box* box = addBox();
    box->setInputFlag(Box::InputFlag::PASSWORD);
    box->setText("h\u00e9llo");
    EXPECT_EQ(impl(box)->getLabel()->getString(), "*****");
    box->setText("a\xff");
    EXPECT_EQ(impl(box)->getLabel()->getString(), "**");
    box->openKeyboard();
    EXPECT_EQ(InWindowInputBox::instance()->getDisplayedText(), "**");
    key(GLFW_KEY_ESCAPE);

    // Switching to the mask shows only once a different text is set.
    Box* other = addBox();
    other->setText("abc");
    other->setInputFlag(Box::InputFlag::PASSWORD);
    other->setText("abc");
    EXPECT_EQ(impl(other)->getLabel()->getString(), "abc");
    other->setText("abcd");
    EXPECT_EQ(impl(other)->getLabel()->getString(), "****");
}

TEST_F(EditBox, PromptAndConfirmCaption)
{
    const struct {
        int returnType;
        const char* caption;
    } cases[] = { { 0, "OK" }, { 1, "DONE" }, { 2, "SEND" }, { 3, "SEARCH" }, { 4, "GO" }, { 7, "OK" } };
    for (const auto& c : cases) {
        Box* box = addBox();
        box->setReturnType(static_cast<Box::KeyboardReturnType>(c.returnType));
        box->openKeyboard();
        EXPECT_EQ(InWindowInputBox::instance()->getPrompt(), "Enter value");
        EXPECT_EQ(InWindowInputBox::instance()->getConfirmCaption(), c.caption) << c.returnType;
        EXPECT_EQ(InWindowInputBox::instance()->getCancelCaption(), "CANCEL");
        key(GLFW_KEY_ESCAPE);
        box->removeFromParent();
    }
}

TEST_F(EditBox, OneSurfaceAtATimeAndItSwallowsTouches)
{
    Box* first = addBox();
    first->openKeyboard();
    Recorder second;
    Box* other = addBox();
    other->setDelegate(&second);
    other->openKeyboard();
    EXPECT_TRUE(second.log.empty());
    // A tap on the other box reaches nothing below the surface.
    tapAt(50, 40);
    EXPECT_TRUE(second.log.empty());
    type(U"q");
    EXPECT_EQ(first->getText(), "q");
    // Closing from any box cancels whatever is open.
    other->closeKeyboard();
    EXPECT_FALSE(InputBoxPlatformOpen());
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "action"), 0);
}

TEST_F(EditBox, RemovingTheBoxCancelsAndDestroyingItNeverCallsBack)
{
    Box* box = addBox();
    box->setText("before");
    box->openKeyboard();
    type(U"123");
    recorder.log.clear();
    box->removeFromParent();
    EXPECT_FALSE(InputBoxPlatformOpen());
    EXPECT_EQ(box->getText(), "before");
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "changed before", "end", "return" }));

    // A box that never entered a scene goes away with its surface open.
    Recorder lost;
    Box* loose = Box::create(Size(100, 30), ui::Scale9Sprite::create());
    loose->retain();
    loose->setDelegate(&lost);
    loose->openKeyboard();
    ASSERT_TRUE(InputBoxPlatformOpen());
    loose->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(InputBoxPlatformOpen());
    type(U"x");
    key(GLFW_KEY_ENTER);
    EXPECT_EQ(lost.log, std::vector<std::string> { "begin" });
}

TEST_F(EditBox, TextIsHeldToTheBoxWidthAndNullTextIsIgnored)
{
    Box* box = addBox();
    box->setText(std::string(200, 'W').c_str());
    EXPECT_FLOAT_EQ(impl(box)->getLabel()->getDimensions().width, 190);
    box->setText(nullptr);
    box->setPlaceHolder(nullptr);
    EXPECT_EQ(box->getText(), std::string(200, 'W'));
}

TEST_F(EditBox, FrameworkBoxReportsKeyboardNotifications)
{
    auto* box = extension::CVEditBox::create(Size(200, 40), ui::Scale9Sprite::create());
    box->setAnchorPoint(Vec2::ZERO);
    box->setPosition(20, 20);
    scene->addChild(box);
    int calls = 0;
    box->keyboardCallback = [&calls](IMEKeyboardNotificationInfo&) { ++calls; };
    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 320, 100);
    box->setAdjustForKeyboard(false);
    box->keyboardWillShow(info);
    box->keyboardWillHide(info);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(box->getDescription(), "EditBox");
}

} // namespace
} // namespace kiln::test
