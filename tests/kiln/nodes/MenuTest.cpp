#include "NodesTestSupport.h"

#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

#include <string>
#include <vector>

using namespace kiln;
using kiln::test::NodesTest;
using kiln::test::Rgba;

namespace {

// Menus sit with their origin at the window centre (160, 120); items 40x40 around their
// position. Touches are given in window coordinates (origin top left).
class MenuTest : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        normalPath = writePng("normal.png", 40, 40, [](int, int) { return Rgba { 255, 0, 0, 255 }; });
        selectedPath = writePng("selected.png", 40, 40, [](int, int) { return Rgba { 0, 255, 0, 255 }; });
        disabledPath = writePng("disabled.png", 40, 40, [](int, int) { return Rgba { 0, 0, 255, 255 }; });
    }

    // An item at (x, y) of the menu that records its activations by name.
    MenuItemImage* item(const std::string& name, float x, float y)
    {
        MenuItemImage* entry = MenuItemImage::create(normalPath, selectedPath, disabledPath,
            [this, name](MenuItem*, const std::string&) { activations.push_back(name); });
        entry->setPosition(x, y);
        return entry;
    }
    // Window coordinates of a point of the menu's space.
    void touchAt(int phase, float menuX, float menuY)
    {
        const float x = 160 + menuX;
        const float y = 240 - (120 + menuY);
        if (phase == 0)
            touchBegin(x, y);
        else if (phase == 1)
            touchMove(x, y);
        else
            touchEnd(x, y);
    }

    std::string normalPath;
    std::string selectedPath;
    std::string disabledPath;
    std::vector<std::string> activations;
};

TEST_F(MenuTest, SlidingReselectsAndLiftingActivatesTheLastItemOnce)
{
    MenuItemImage* a = item("a", -50, 0);
    MenuItemImage* b = item("b", 50, 0);
    Menu* menu = Menu::create(a, b, nullptr);
    scene->addChild(menu);
    frame(0);

    touchAt(0, -50, 0);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getState(), Menu::TRACKING_TOUCH);
    frame(0);
    EXPECT_EQ(pixel(110, 120), (Rgba { 0, 255, 0, 255 })); // the selected image shows

    touchAt(1, 50, 5);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    EXPECT_FALSE(b->getNormalImage()->isVisible());

    touchAt(2, 50, 5);
    EXPECT_EQ(activations, std::vector<std::string> { "b" });
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), Menu::WAITING);
    frame(0);
    EXPECT_EQ(pixel(110, 120), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(210, 120), (Rgba { 255, 0, 0, 255 }));
}

TEST_F(MenuTest, SlidingOffEveryItemAndLiftingActivatesNothing)
{
    MenuItemImage* a = item("a", -50, 0);
    Menu* menu = Menu::create(a, nullptr);
    scene->addChild(menu);
    touchAt(0, -50, 0);
    touchAt(1, 0, 80);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    touchAt(2, 0, 80);
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(menu->getState(), Menu::WAITING);
}

TEST_F(MenuTest, TouchesAreClaimedOnlyOnVisibleEnabledItemsOfAVisibleMenu)
{
    // A listener behind every menu sees each touch the menu does not claim.
    int passedOn = 0;
    auto* behind = EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&passedOn](Touch*, Event*) {
        ++passedOn;
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 1);

    Node* parent = Node::create();
    MenuItemImage* a = item("a", -50, 0);
    MenuItemImage* hidden = item("hidden", 50, 0);
    hidden->setVisible(false);
    MenuItemImage* disabled = item("disabled", 0, 60);
    disabled->setEnabled(false);
    Menu* menu = Menu::create(a, hidden, disabled, nullptr);
    parent->addChild(menu);
    scene->addChild(parent);

    struct Case {
        const char* name;
        float x, y;
        bool parentVisible;
        bool claimed;
    };
    const Case cases[] = {
        { "item", -50, 0, true, true },
        { "outside every item", 0, -80, true, false },
        { "hidden item", 50, 0, true, false },
        { "disabled item", 0, 60, true, false },
        { "menu in a hidden parent", -50, 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent->setVisible(c.parentVisible);
        passedOn = 0;
        touchAt(0, c.x, c.y);
        EXPECT_EQ(menu->getState() == Menu::TRACKING_TOUCH, c.claimed);
        EXPECT_EQ(passedOn, c.claimed ? 0 : 1);
        touchAt(2, c.x, c.y);
    }
    EXPECT_EQ(activations, std::vector<std::string> { "a" });
    // A disabled item with a disabled image shows only that image.
    EXPECT_TRUE(disabled->getDisabledImage()->isVisible());
    EXPECT_FALSE(disabled->getNormalImage()->isVisible());
    Director::getInstance()->getEventDispatcher()->removeEventListener(behind);
}

TEST_F(MenuTest, ItemsTakeZOrdersInOrderAndTheFirstOfOverlappingItemsWins)
{
    MenuItemImage* first = item("first", 0, 0);
    MenuItemImage* second = item("second", 10, 10);
    MenuItemImage* third = item("third", 100, 0);
    Menu* menu = Menu::create(first, second, third, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 0);
    EXPECT_EQ(second->getLocalZOrder(), 1);
    EXPECT_EQ(third->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getContentSize(), Size(320, 240));
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = -1>");
    scene->addChild(menu);

    touchAt(0, 5, 5); // inside both first and second
    touchAt(2, 5, 5);
    EXPECT_EQ(activations, std::vector<std::string> { "first" });
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndItsItem)
{
    Menu* menu = Menu::create();
    MenuItem* entry
        = MenuItemImage::create(normalPath, selectedPath, "", [&](MenuItem* sender, const std::string&) {
              sender->removeFromParent();
              menu->removeFromParent();
              activations.push_back("removed");
          });
    menu->addChild(entry);
    scene->addChild(menu);
    drainPool(); // only the scene holds the menu now
    touchAt(0, 0, 0);
    touchAt(2, 0, 0);
    EXPECT_EQ(activations, std::vector<std::string> { "removed" });
    for (Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<Menu*>(child), nullptr); // the menu is gone (freed, under ASan)
    frame(0);
}

TEST_F(MenuTest, ItemWithoutNormalImageIsNeverHit)
{
    MenuItemImage* empty = MenuItemImage::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    Menu* menu = Menu::create(empty, nullptr);
    scene->addChild(menu);
    touchAt(0, 0, 0);
    EXPECT_EQ(menu->getState(), Menu::WAITING);
    touchAt(2, 0, 0);
}

TEST_F(MenuTest, LeavingTheSceneWhileTrackingUnselects)
{
    MenuItemImage* a = item("a", 0, 0);
    Menu* menu = Menu::create(a, nullptr);
    scene->addChild(menu);
    touchAt(0, 0, 0);
    ASSERT_TRUE(a->isSelected());
    menu->retain();
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getState(), Menu::WAITING);
    touchAt(2, 0, 0);
    EXPECT_TRUE(activations.empty());
    menu->release();
}

TEST_F(MenuTest, DisabledItemsShowTheirDisabledImageWhenTheyHaveOne)
{
    for (bool withDisabledImage : { true, false }) {
        SCOPED_TRACE(withDisabledImage ? "with disabled image" : "without");
        MenuItemImage* entry = MenuItemImage::create(
            normalPath, selectedPath, withDisabledImage ? disabledPath : std::string());
        entry->setEnabled(false);
        EXPECT_EQ(entry->getNormalImage()->isVisible(), !withDisabledImage);
        EXPECT_FALSE(entry->getSelectedImage()->isVisible());
        if (withDisabledImage) {
            EXPECT_TRUE(entry->getDisabledImage()->isVisible());
        }
        entry->setEnabled(true);
        EXPECT_TRUE(entry->getNormalImage()->isVisible());
        if (withDisabledImage) {
            EXPECT_FALSE(entry->getDisabledImage()->isVisible());
        }
    }
}

} // namespace
