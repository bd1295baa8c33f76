// Check box and radio button: selection on tap (also when the finger leaves), press zoom,
// disabled pictures or the grey program.
#include "kiln/ui/CheckBox.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/ui/RadioButton.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::CheckBox;
using ui::RadioButton;
using ui::Widget;

class CheckBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("box.png", solidPng(40, 40, 200, 200, 200));
        write("box_on.png", solidPng(40, 40, 100, 100, 100));
        write("cross.png", solidPng(20, 20, 0, 0, 0));
        write("box_off.png", solidPng(40, 40, 50, 50, 50));
        write("cross_off.png", solidPng(20, 20, 20, 20, 20));
    }
    CheckBox* addBox(Node* parent, const std::string& pressed = "", const std::string& disabledBox = "",
        const std::string& disabledCross = "")
    {
        CheckBox* box = CheckBox::create("box.png", pressed, "cross.png", disabledBox, disabledCross);
        box->setPosition(100, 100);
        box->setTouchEnabled(true);
        box->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            log.push_back(type == Widget::TouchEventType::CANCELED ? "CANCELED" : "touch");
        });
        box->addEventListener([this](Ref*, CheckBox::EventType type) {
            log.push_back(type == CheckBox::EventType::SELECTED ? "SELECTED" : "UNSELECTED");
        });
        parent->addChild(box);
        return box;
    }
    static GLProgram* program(const char* name) { return GLProgramCache::getInstance()->getGLProgram(name); }
};

TEST_F(CheckBoxTest, NewBoxIsUnselectedWithTheCrossHidden)
{
    CheckBox* box = CheckBox::create();
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
    EXPECT_EQ(box->getDescription(), "CheckBox");
}

TEST_F(CheckBoxTest, PressDraggedOffStillTogglesAfterTheCancel)
{
    Scene* scene = runPlainScene();
    CheckBox* box = addBox(scene);
    EXPECT_EQ(box->getContentSize(), Size(40, 40)) << "the box takes the background's size";

    press(100, 100);
    drag(250, 100);
    lift(250, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "touch", "touch", "CANCELED", "SELECTED" }));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());

    log.clear();
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "touch", "touch", "UNSELECTED" }));
}

TEST_F(CheckBoxTest, PressWithoutPressedPictureZoomsTheBox)
{
    Scene* scene = runPlainScene();
    CheckBox* box = addBox(scene);
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(80, 80));
    frame(0.016f); // fitting happens at the visit
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 2.0f);
    press(100, 100);
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 2.1f);
    EXPECT_FLOAT_EQ(box->getRendererFrontCross()->getScaleY(), 2.1f);
    lift(100, 100);
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 2.0f);
}

TEST_F(CheckBoxTest, DisabledLookUsesPicturesOnlyWhenBothAreGiven)
{
    Scene* scene = runPlainScene();
    CheckBox* both = addBox(scene, "", "box_off.png", "cross_off.png");
    both->setSelected(true);
    both->setEnabled(false);
    EXPECT_FALSE(both->getRendererBackground()->isVisible());
    EXPECT_TRUE(both->getRendererBackgroundDisabled()->isVisible());
    EXPECT_TRUE(both->getRendererFrontCrossDisabled()->isVisible());
    EXPECT_FALSE(both->getRendererFrontCross()->isVisible());

    CheckBox* some = addBox(scene, "", "box_off.png", "");
    some->setEnabled(false);
    EXPECT_TRUE(some->getRendererBackground()->isVisible());
    EXPECT_EQ(
        some->getRendererBackground()->getGLProgram(), program(GLProgram::SHADER_NAME_POSITION_GRAYSCALE));
    some->setEnabled(true);
    EXPECT_EQ(some->getRendererBackground()->getGLProgram(),
        program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));

    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "touch", "touch", "SELECTED" }))
        << "only the enabled box answers";
}

TEST_F(CheckBoxTest, EmptyBackgroundKeepsScaleOne)
{
    Scene* scene = runPlainScene();
    CheckBox* box = CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(50, 50));
    scene->addChild(box);
    frame(0.016f);
    EXPECT_FLOAT_EQ(box->getRendererBackground()->getScaleX(), 1.0f);
}

TEST_F(CheckBoxTest, RadioButtonTappedTwiceReportsSelectedOnce)
{
    Scene* scene = runPlainScene();
    RadioButton* radio = RadioButton::create();
    radio->loadTextures("box.png", "", "cross.png", "", "");
    radio->setPosition(100, 100);
    radio->setTouchEnabled(true);
    int selected = 0;
    radio->addEventListener([&](RadioButton*, RadioButton::EventType type) {
        selected += type == RadioButton::EventType::SELECTED ? 1 : 100;
    });
    scene->addChild(radio);
    tap(100, 100);
    tap(100, 100);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(radio->isSelected());
}

} // namespace
} // namespace kiln::test
