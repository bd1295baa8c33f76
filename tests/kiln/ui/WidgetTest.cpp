// Widget base: press, slide and release, exclusive touches, focus on release, flipping
// through the scale sign and the two sizing rules.
#include "kiln/ui/Widget.h"
#include "kiln/extensions/GlDirectorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ui::Widget;
using Type = Widget::TouchEventType;

const char* name(Type type)
{
    switch (type) {
    case Type::BEGAN:
        return "BEGAN";
    case Type::MOVED:
        return "MOVED";
    case Type::ENDED:
        return "ENDED";
    default:
        return "CANCELED";
    }
}

// A widget whose renderer has a natural size of its own.
class SizedWidget : public Widget {
public:
    static SizedWidget* create(const Size& rendererSize)
    {
        auto* widget = new SizedWidget();
        widget->_rendererSize = rendererSize;
        widget->init();
        widget->autorelease();
        return widget;
    }
    Size getVirtualRendererSize() const override { return _rendererSize; }

private:
    Size _rendererSize;
};

class WidgetTest : public GlDirectorFixture {
protected:
    // A 40x40 touchable widget centred at (x, y) in GL coordinates, logging its events.
    Widget* addWidget(Node* parent, float x, float y, const std::string& label)
    {
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(40, 40));
        widget->setPosition(x, y);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(
            [this, label](Ref*, Type type) { log.push_back(label + " " + name(type)); });
        parent->addChild(widget);
        return widget;
    }
    void touchMove(float x, float y, intptr_t id = 0)
    {
        intptr_t ids[1] = { id };
        float xs[1] = { x };
        float ys[1] = { y };
        view->handleTouchesMove(1, ids, xs, ys);
    }
    // GL y (origin bottom left) to window y (origin top left).
    static float wy(float y) { return height - y; }

    std::vector<std::string> log;
};

TEST_F(WidgetTest, ReleaseOutsideCancelsAndComingBackEnds)
{
    Scene* scene = runPlainScene();
    Widget* widget = addWidget(scene, 100, 100, "w");

    touchBegin(100, wy(100));
    EXPECT_TRUE(widget->isHighlighted());
    touchEnd(200, wy(100));
    EXPECT_EQ(log, (std::vector<std::string> { "w BEGAN", "w CANCELED" }));
    EXPECT_FALSE(widget->isHighlighted());

    log.clear();
    touchBegin(100, wy(100));
    touchMove(200, wy(100));
    EXPECT_FALSE(widget->isHighlighted()) << "the finger left the widget";
    touchMove(105, wy(100));
    EXPECT_TRUE(widget->isHighlighted());
    touchEnd(105, wy(100));
    EXPECT_EQ(log, (std::vector<std::string> { "w BEGAN", "w MOVED", "w MOVED", "w ENDED" }));
}

TEST_F(WidgetTest, SecondFingerOnAnotherWidgetDoesNotBeginWhileOneIsHeld)
{
    Scene* scene = runPlainScene();
    addWidget(scene, 60, 100, "a");
    addWidget(scene, 200, 100, "b");

    touchBegin(60, wy(100), 1);
    touchBegin(200, wy(100), 2);
    touchEnd(200, wy(100), 2);
    touchEnd(60, wy(100), 1);
    EXPECT_EQ(log, (std::vector<std::string> { "a BEGAN", "a ENDED" }));

    log.clear();
    touchBegin(200, wy(100), 3);
    touchEnd(200, wy(100), 3);
    EXPECT_EQ(log, (std::vector<std::string> { "b BEGAN", "b ENDED" })) << "free again after release";
}

TEST_F(WidgetTest, DisabledAncestorOrHiddenPlainParentRefusesTheTouch)
{
    Scene* scene = runPlainScene();
    Widget* outer = Widget::create();
    scene->addChild(outer);
    addWidget(outer, 100, 100, "inner");
    outer->setEnabled(false);
    touchBegin(100, wy(100));
    touchEnd(100, wy(100));

    Node* plain = Node::create();
    scene->addChild(plain);
    addWidget(plain, 200, 100, "hidden");
    plain->setVisible(false);
    touchBegin(200, wy(100));
    touchEnd(200, wy(100));
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTest, ReleaseMovesFocusBeforeTheEndedCallback)
{
    Scene* scene = runPlainScene();
    Widget* first = addWidget(scene, 60, 100, "a");
    Widget* second = addWidget(scene, 200, 100, "b");
    first->setFocused(true);
    ASSERT_EQ(Widget::getCurrentFocusedWidget(), first);

    second->onFocusChanged = [&](Widget* lost, Widget* got) {
        log.push_back("gain");
        got->setFocused(true);
        EXPECT_EQ(lost, first);
    };
    first->onFocusChanged = [&](Widget*, Widget*) { log.push_back("lose"); };
    touchBegin(200, wy(100));
    touchEnd(200, wy(100));
    EXPECT_EQ(log, (std::vector<std::string> { "b BEGAN", "gain", "lose", "b ENDED" }));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), second);

    log.clear();
    second->requestFocus();
    EXPECT_TRUE(log.empty()) << "the focused widget asks for focus again: nothing happens";

    second->setFocused(false);
    EXPECT_FALSE(second->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), second);

    second->removeFromParent();
    drainPool();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr) << "destroying the focused widget clears the focus";
}

TEST_F(WidgetTest, DefaultFocusHandlerMovesTheFlag)
{
    Widget* first = Widget::create();
    Widget* second = Widget::create();
    first->requestFocus();
    EXPECT_TRUE(first->isFocused());
    second->requestFocus();
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), second);
    second->setFocused(false);
    drainPool();
}

TEST_F(WidgetTest, FlippingKeepsTheVisibleScale)
{
    Widget* widget = Widget::create();
    widget->setScale(2);
    widget->setFlippedX(true);
    EXPECT_EQ(widget->getScaleX(), 2);
    EXPECT_EQ(widget->getScale(), 2);
    EXPECT_EQ(widget->getNodeToParentTransform().m[0], -2) << "the stored scale carries the flip";
    widget->setScaleX(3);
    EXPECT_EQ(widget->getNodeToParentTransform().m[0], -3);
    widget->setFlippedX(false);
    EXPECT_EQ(widget->getScaleX(), 3);
    EXPECT_EQ(widget->getNodeToParentTransform().m[0], 3);
}

TEST_F(WidgetTest, SizeFollowsTheRendererOrTheSizeAskedFor)
{
    Scene* scene = runPlainScene();
    SizedWidget* widget = SizedWidget::create(Size(30, 20));
    EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
    widget->setContentSize(Size(80, 60));
    EXPECT_EQ(widget->getContentSize(), Size(30, 20)) << "the renderer size wins";
    widget->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(widget->getContentSize(), Size(80, 60)) << "the last size asked for comes back";

    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    scene->addChild(parent);
    parent->addChild(widget);
    widget->setSizePercent(Vec2(0.5f, 0.25f));
    EXPECT_EQ(widget->getContentSize(), Size(100, 25));
}

} // namespace
} // namespace kiln::test
