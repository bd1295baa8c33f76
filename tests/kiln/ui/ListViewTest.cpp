// Widget list view: container sizing from items, selection index under removal, selection
// events for taps and drags, magnetic centring and out-of-range requests.
#include "kiln/ui/ListView.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::ListView;
using ui::Widget;

class UiListView : public UiTest {
protected:
    static Widget* item(float height)
    {
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(100, height));
        widget->setTouchEnabled(true);
        return widget;
    }
    // A 100 x 60 list at (50, 20) with items of the given heights.
    ListView* addList(Node* parent, std::initializer_list<float> heights)
    {
        ListView* list = ListView::create();
        list->setContentSize(Size(100, 60));
        list->setPosition(50, 20);
        list->setDotsPerInch(160);
        for (float height : heights) {
            list->pushBackCustomItem(item(height));
        }
        list->addEventListener([this](Ref*, ListView::EventType type) {
            log.push_back(type == ListView::EventType::ON_SELECTED_ITEM_START ? "start" : "end");
        });
        parent->addChild(list);
        frame(0);
        return list;
    }
};

TEST_F(UiListView, ItemsSizeTheContainerFromTheTop)
{
    Scene* scene = runPlainScene();
    ListView* list = addList(scene, { 30, 50, 20 });
    EXPECT_EQ(list->getDescription(), "ListView");
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100));
    EXPECT_FLOAT_EQ(list->getItem(0)->getTopBoundary(), 100.0f);
    EXPECT_FLOAT_EQ(list->getItem(2)->getBottomBoundary(), 0.0f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -40.0f) << "the first item shows";
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    ListView* small = addList(scene, { 10 });
    EXPECT_EQ(small->getInnerContainerSize(), Size(100, 60)) << "never smaller than the view";
    EXPECT_EQ(small->getClosestItemToPosition(Vec2(500, -500), Vec2(0.5f, 0.5f)), small->getItem(0));
}

TEST_F(UiListView, TapReportsStartAndEndDragOnlyStart)
{
    Scene* scene = runPlainScene();
    ListView* list = addList(scene, { 30, 30, 30, 30 });
    tap(100, 35); // the second item: y 50..80 shows item 0, y 20..50 item 1
    EXPECT_EQ(log, (std::vector<std::string> { "start", "end" }));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);

    log.clear();
    press(100, 35);
    drag(100, 45);
    drag(100, 48);
    lift(100, 48);
    EXPECT_EQ(log, (std::vector<std::string> { "start" })) << "the drag cancelled the item's press";
}

TEST_F(UiListView, RemovalAdjustsTheSelectedIndex)
{
    Scene* scene = runPlainScene();
    ListView* list = addList(scene, { 20, 20, 20 });
    tap(100, 35); // the third item
    ASSERT_EQ(list->getCurSelectedIndex(), 2);
    list->removeChild(list->getItem(0));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    list->removeChild(list->getItem(1));
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
    EXPECT_EQ(list->getItems().size(), 1u);
}

TEST_F(UiListView, MagneticCentreSnapsTheNearestItemOverOneSecond)
{
    Scene* scene = runPlainScene();
    ListView* list = addList(scene, { 40, 40, 40, 40 });
    list->setMagneticType(ListView::MagneticType::CENTER);
    run(1.1f);
    EXPECT_EQ(list->getCenterItemInCurrentView(), list->getItem(0));
    EXPECT_FLOAT_EQ(list->getItem(0)->getTopBoundary() + list->getInnerContainerPosition().y, 50.0f)
        << "the first item is centred although space shows above it";

    // A slow drag of 35 points leaves the second item nearest the centre.
    // Between the first two items, the second is nearest the centre.
    list->jumpToPercentVertical(25);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -75.0f);
    list->setMagneticType(ListView::MagneticType::CENTER);
    ASSERT_TRUE(list->isAutoScrolling());
    run(0.5f);
    EXPECT_TRUE(list->isAutoScrolling()) << "the snap takes a second";
    run(0.6f);
    EXPECT_FALSE(list->isAutoScrolling());
    Widget* second = list->getItem(1);
    EXPECT_NEAR(second->getBottomBoundary() + 20.0f + list->getInnerContainerPosition().y, 30.0f, 0.01f);

    const Vec2 before = list->getInnerContainerPosition();
    list->scrollToItem(7, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(list->isAutoScrolling()) << "out of range: nothing";
    EXPECT_EQ(list->getInnerContainerPosition(), before);
}

} // namespace
} // namespace kiln::test
