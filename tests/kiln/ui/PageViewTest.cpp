// Widget page view: pages sized to the view, flings turning or snapping back, the first
// and empty page views, creation by name.
#include "kiln/ui/PageView.h"
#include "WidgetTestSupport.h"
#include "kiln/base/ObjectFactory.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::PageView;
using ui::Widget;

class UiPageView : public UiTest {
protected:
    // A 100 x 60 page view at (50, 20) with `count` pages.
    PageView* addPages(Node* parent, int count)
    {
        PageView* view = PageView::create();
        view->setContentSize(Size(100, 60));
        view->setPosition(50, 20);
        for (int i = 0; i < count; ++i) {
            view->pushBackCustomItem(Widget::create());
        }
        parent->addChild(view);
        frame(0);
        return view;
    }
    // A horizontal fling of `speed` points per second (negative: to the left) at y 50.
    void fling(float speed)
    {
        const float step = speed * 0.01f;
        press(100, 50);
        frame(0.01f);
        drag(100 + step, 50);
        frame(0.01f);
        lift(100 + 2 * step, 50);
    }
};

TEST_F(UiPageView, FlingsTurnOnePageOrSnapBack)
{
    Scene* scene = runPlainScene();
    PageView* view = addPages(scene, 5);
    EXPECT_EQ(view->getItem(3)->getContentSize(), Size(100, 60)) << "pages take the view's size";
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 60));
    EXPECT_FALSE(view->isScrollBarEnabled());
    view->scrollToItem(2);
    run(1.1f);
    ASSERT_EQ(view->getCurrentPageIndex(), 2);

    fling(-600);
    run(1.1f);
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -300.0f);

    fling(-400);
    run(1.1f);
    EXPECT_EQ(view->getCurrentPageIndex(), 3) << "too slow: snaps back";
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -300.0f);

    view->scrollToItem(0);
    run(1.1f);
    fling(600);
    run(1.1f);
    EXPECT_EQ(view->getCurrentPageIndex(), 0) << "no page before the first";
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0.0f);
}

TEST_F(UiPageView, EmptyPageViewTakesAFlingAndIsMadeByName)
{
    Scene* scene = runPlainScene();
    PageView* view = addPages(scene, 0);
    fling(-900);
    run(0.1f);
    EXPECT_EQ(view->getCurrentPageIndex(), -1);
    EXPECT_EQ(view->getDescription(), "PageView");

    auto* made = dynamic_cast<PageView*>(ObjectFactory::getInstance()->createObject("PageView"));
    ASSERT_NE(made, nullptr);
    made->setContentSize(Size(80, 40));
    made->pushBackCustomItem(Widget::create());
    auto* copy = dynamic_cast<PageView*>(made->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems().size(), 1u);
    copy->forceDoLayout();
    copy->doLayout();
    EXPECT_EQ(copy->getItem(0)->getContentSize(), Size(80, 40));
}

} // namespace
} // namespace kiln::test
