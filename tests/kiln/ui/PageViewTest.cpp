// Widget page view: pages sized to the view, flings turning or snapping back, the first
// and empty page views, creation by name.
#include "kiln/ui/PageView.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/ui/PageViewIndicator.h"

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

// The indicator's dots: one per page, faint, in its colour and scale, centred on its origin
// along the page direction; the built-in circle or a picture that was set.
TEST_F(UiPageView, IndicatorLinesUpOneDotPerPage)
{
    PageView* view = PageView::create();
    EXPECT_EQ(view->getIndicator(), nullptr) << "the page view shows none";
    view->setDirection(PageView::Direction::VERTICAL);
    EXPECT_EQ(view->getIndicatorPositionAsAnchorPoint(), Vec2(0.1f, 0.5f));

    ui::PageViewIndicator* indicator = ui::PageViewIndicator::create();
    indicator->setIndexNodesColor(Color3B(255, 0, 0));
    indicator->setIndexNodesScale(0.5f);
    indicator->reset(3);
    const Vector<Sprite*>& dots = indicator->getIndexNodes();
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots.at(0)->getContentSize(), Size(32, 32)) << "the built-in circle";
    EXPECT_EQ(dots.at(1)->getOpacity(), 76);
    EXPECT_EQ(dots.at(1)->getColor(), Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(dots.at(2)->getScale(), 0.5f);
    EXPECT_EQ(dots.at(2)->getParent(), indicator);

    // Three 32-point dots 23 apart span 142 points: centres at -55, 0 and 55.
    struct Case {
        ui::ScrollView::Direction direction;
        Vec2 first;
        Vec2 last;
    };
    const Case cases[] = {
        { ui::ScrollView::Direction::HORIZONTAL, Vec2(-55, 16), Vec2(55, 16) },
        { ui::ScrollView::Direction::VERTICAL, Vec2(16, 55), Vec2(16, -55) },
    };
    for (const Case& c : cases) {
        indicator->setDirection(c.direction);
        EXPECT_EQ(dots.at(0)->getPosition(), c.first);
        EXPECT_EQ(dots.at(1)->getPosition().x + dots.at(1)->getPosition().y, 16.0f);
        EXPECT_EQ(dots.at(2)->getPosition(), c.last);
    }

    indicator->reset(1);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(indicator->getProtectedChildren().size(), 1u);
    EXPECT_EQ(dots.at(0)->getPosition(), Vec2(16, 0));

    std::vector<uint8_t> pixels(10 * 10 * 4, 255);
    write("dot.png", kiln_test::encodePng(10, 10, 6 /* RGBA */, pixels));
    indicator->setIndexNodesTexture("dot.png", Widget::TextureResType::LOCAL);
    indicator->reset(2);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots.at(1)->getContentSize(), Size(10, 10)) << "new dots use the picture";
}

} // namespace
} // namespace kiln::test
