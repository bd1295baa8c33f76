// Layout container: line and relative placement by layout parameters, backgrounds,
// stencil and scissor clipping (nested rectangles, touches on cut-away parts), focus moves
// and cloning.
#include "kiln/ui/Layout.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/LayerGradient.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/LayoutParameter.h"
#include "kiln/ui/Scale9Sprite.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::Layout;
using ui::LayoutParameter;
using ui::LinearLayoutParameter;
using ui::Margin;
using ui::RelativeLayoutParameter;
using ui::Widget;
using Align = RelativeLayoutParameter::RelativeAlign;

class UiLayout : public UiTest {
protected:
    static Widget* box(float width, float height)
    {
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(width, height));
        return widget;
    }
    static Layout* layout(Layout::Type type, float width, float height)
    {
        Layout* result = Layout::create();
        result->setLayoutType(type);
        result->setContentSize(Size(width, height));
        return result;
    }
    static RelativeLayoutParameter* relative(Align align, const std::string& name, const std::string& to = "")
    {
        RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
        parameter->setAlign(align);
        parameter->setRelativeName(name);
        parameter->setRelativeToWidgetName(to);
        return parameter;
    }
};

TEST_F(UiLayout, VerticalLineStacksChildrenWithTheirMargins)
{
    Layout* column = layout(Layout::Type::VERTICAL, 100, 100);
    EXPECT_EQ(column->getAnchorPoint(), Vec2::ZERO);
    std::vector<Widget*> children;
    for (int i = 0; i < 3; ++i) {
        Widget* child = box(20, 10);
        column->addChild(child);
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter());
        ASSERT_NE(parameter, nullptr) << "supplied on adding";
        parameter->setMargin(Margin(0, 5, 0, 0));
        children.push_back(child);
    }
    dynamic_cast<LinearLayoutParameter*>(children[2]->getLayoutParameter())
        ->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    column->forceDoLayout();
    EXPECT_FLOAT_EQ(children[0]->getTopBoundary(), 95.0f);
    EXPECT_FLOAT_EQ(children[1]->getTopBoundary(), 80.0f);
    EXPECT_FLOAT_EQ(children[2]->getTopBoundary(), 65.0f);
    EXPECT_FLOAT_EQ(children[0]->getLeftBoundary(), 0.0f);
    EXPECT_FLOAT_EQ(children[2]->getRightBoundary(), 100.0f);
}

TEST_F(UiLayout, HorizontalLineSkipsChildrenWithoutALinearParameter)
{
    Layout* row = layout(Layout::Type::HORIZONTAL, 200, 50);
    Widget* first = box(30, 10);
    Widget* loose = box(30, 10);
    Widget* last = box(40, 10);
    row->addChild(first);
    row->addChild(loose);
    row->addChild(last);
    loose->setLayoutParameter(LayoutParameter::create()); // not a linear one
    loose->setPosition(150, 5);
    dynamic_cast<LinearLayoutParameter*>(first->getLayoutParameter())->setMargin(Margin(2, 0, 8, 0));
    dynamic_cast<LinearLayoutParameter*>(last->getLayoutParameter())
        ->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
    row->forceDoLayout();
    EXPECT_FLOAT_EQ(first->getLeftBoundary(), 2.0f);
    EXPECT_FLOAT_EQ(first->getTopBoundary(), 50.0f);
    EXPECT_EQ(loose->getPosition(), Vec2(150, 5)) << "kept and takes no room";
    EXPECT_FLOAT_EQ(last->getLeftBoundary(), 40.0f);
    EXPECT_FLOAT_EQ(last->getBottomBoundary(), 0.0f);
}

TEST_F(UiLayout, RelativePlacementResolvesLaterReferencesInASecondPass)
{
    Layout* panel = layout(Layout::Type::RELATIVE, 200, 100);
    Widget* below = box(20, 10);
    Widget* anchorBox = box(40, 20);
    Widget* orphan = box(10, 10);
    panel->addChild(below);
    panel->addChild(anchorBox);
    panel->addChild(orphan);
    below->setLayoutParameter(relative(Align::LOCATION_BELOW_LEFTALIGN, "below", "anchor"));
    anchorBox->setLayoutParameter(relative(Align::CENTER_IN_PARENT, "anchor"));
    RelativeLayoutParameter* lost = relative(Align::LOCATION_RIGHT_OF_CENTER, "orphan", "missing");
    lost->setMargin(Margin(3, 0, 0, 0));
    orphan->setLayoutParameter(lost);
    panel->forceDoLayout();

    EXPECT_EQ(anchorBox->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(below->getLeftBoundary(), anchorBox->getLeftBoundary());
    EXPECT_FLOAT_EQ(below->getTopBoundary(), anchorBox->getBottomBoundary());
    EXPECT_EQ(orphan->getPosition(), Vec2(3, 0)) << "no relative widget: origin plus margin";

    // Table of parent aligns for a 20 x 10 child (anchor in the middle) in 200 x 100.
    const struct {
        Align align;
        Vec2 position;
    } cases[] = {
        { Align::PARENT_TOP_LEFT, Vec2(10, 95) },
        { Align::PARENT_TOP_RIGHT, Vec2(190, 95) },
        { Align::PARENT_RIGHT_BOTTOM, Vec2(190, 5) },
        { Align::PARENT_BOTTOM_CENTER_HORIZONTAL, Vec2(100, 5) },
    };
    for (const auto& c : cases) {
        below->setLayoutParameter(relative(c.align, "below"));
        panel->forceDoLayout();
        EXPECT_EQ(below->getPosition(), c.position) << static_cast<int>(c.align);
    }
}

TEST_F(UiLayout, ClippingTypeSwitchKeepsClippingOn)
{
    Scene* scene = runPlainScene();
    Layout* panel = layout(Layout::Type::ABSOLUTE, 100, 100);
    scene->addChild(panel);
    panel->setClippingEnabled(true);
    ASSERT_NE(panel->getClippingStencil(), nullptr);
    frame(0.016f);

    panel->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getClippingStencil(), nullptr);
    frame(0.016f);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "scissor testing restored after the visit";

    panel->setClippingType(Layout::ClippingType::STENCIL);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_NE(panel->getClippingStencil(), nullptr);
    frame(0.016f);
}

TEST_F(UiLayout, NestedScissorStaysInsideTheOuterRectangle)
{
    Scene* scene = runPlainScene();
    Layout* outer = layout(Layout::Type::ABSOLUTE, 100, 100);
    outer->setPosition(50, 50);
    outer->setClippingType(Layout::ClippingType::SCISSOR);
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    Layout* inner = layout(Layout::Type::ABSOLUTE, 100, 100);
    inner->setPosition(60, -20);
    inner->setClippingType(Layout::ClippingType::SCISSOR);
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    Layout* away = layout(Layout::Type::ABSOLUTE, 30, 30);
    away->setPosition(300, 0);
    away->setClippingType(Layout::ClippingType::SCISSOR);
    away->setClippingEnabled(true);
    outer->addChild(away);
    frame(0.016f);

    EXPECT_EQ(outer->getClippingRect(), Rect(50, 50, 100, 100));
    EXPECT_EQ(inner->getClippingRect(), Rect(110, 50, 40, 80));
    EXPECT_FLOAT_EQ(away->getClippingRect().size.width, 0.0f);

    // A button reaching past the clipped area takes touches only inside it.
    ui::Button* button = ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(40, 40));
    button->setPosition(Vec2(100, 50)); // spans x 130..170 in the world
    button->setTouchEnabled(true);
    outer->addChild(button);
    button->addTouchEventListener(
        [this](Ref*, Widget::TouchEventType type) { log.push_back(std::to_string(static_cast<int>(type))); });
    frame(0.016f);
    tap(160, 100);
    EXPECT_TRUE(log.empty()) << "x 160 is cut away";
    tap(140, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "0", "2" }));
}

TEST_F(UiLayout, BackgroundColourTypesSwapTheirLayers)
{
    Layout* panel = layout(Layout::Type::ABSOLUTE, 80, 40);
    panel->setBackGroundColor(Color3B::RED);
    panel->setBackGroundColorOpacity(128);
    panel->setBackGroundColor(Color3B::BLUE, Color3B::GREEN);
    panel->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    ASSERT_NE(panel->getGradientRenderer(), nullptr);
    EXPECT_EQ(panel->getGradientRenderer()->getContentSize(), Size(80, 40));

    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getGradientRenderer(), nullptr);
    ASSERT_NE(panel->getColorRenderer(), nullptr);
    EXPECT_EQ(panel->getColorRenderer()->getColor(), Color3B::RED);
    EXPECT_EQ(panel->getColorRenderer()->getOpacity(), 128);

    panel->setContentSize(Size(100, 60));
    EXPECT_EQ(panel->getColorRenderer()->getContentSize(), Size(100, 60));

    write("bg.png", solidPng(20, 20, 10, 10, 10));
    panel->setBackGroundImage("");
    EXPECT_EQ(panel->getBackGroundImage(), nullptr) << "an empty name is ignored";
    panel->setBackGroundImage("bg.png");
    ASSERT_NE(panel->getBackGroundImage(), nullptr);
    EXPECT_EQ(panel->getBackGroundImage()->getPosition(), Vec2(50, 30));
    EXPECT_EQ(panel->getBackGroundImageTextureSize(), Size(20, 20));
    panel->setBackGroundImageScale9Enabled(true);
    EXPECT_EQ(panel->getBackGroundImage()->getContentSize(), Size(100, 60));
}

TEST_F(UiLayout, FocusLoopsOnlyWithLoopFocus)
{
    Scene* scene = runPlainScene();
    Layout* row = layout(Layout::Type::HORIZONTAL, 300, 50);
    scene->addChild(row);
    std::vector<Widget*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(box(50, 50));
        row->addChild(items.back());
    }
    row->forceDoLayout();
    items[1]->requestFocus();
    EXPECT_EQ(row->findNextFocusedWidget(Widget::FocusDirection::RIGHT, items[1]), items[2]);
    EXPECT_TRUE(items[2]->isFocused());
    items[1]->requestFocus();
    EXPECT_EQ(row->findNextFocusedWidget(Widget::FocusDirection::LEFT, items[1]), items[0]);

    items[2]->requestFocus();
    EXPECT_EQ(row->findNextFocusedWidget(Widget::FocusDirection::RIGHT, items[2]), items[2]) << "no loop";
    row->setLoopFocus(true);
    EXPECT_EQ(row->findNextFocusedWidget(Widget::FocusDirection::RIGHT, items[2]), items[0]);
    EXPECT_EQ(row->findNextFocusedWidget(Widget::FocusDirection::UP, items[0]), items[0]) << "off the line";
    items[0]->setFocused(false);
}

// Focus entering a column from a widget beside it: from the side of its first widget the
// nearest child takes it, from the other side (here by wrapping round a looping row) the
// farthest.
TEST_F(UiLayout, FocusEnteringALayoutPicksTheNearestOrFarthestChild)
{
    struct Case {
        const char* name;
        bool columnFirst;
        LinearLayoutParameter::LinearGravity gravity; // where the single widget sits
        int expected; // index in the column
    };
    const Case cases[] = {
        { "next along the row: nearest to a low widget", false, LinearLayoutParameter::LinearGravity::BOTTOM,
            2 },
        { "wrapping round: farthest from a high widget", true, LinearLayoutParameter::LinearGravity::TOP, 2 },
        { "wrapping round: farthest from a low widget", true, LinearLayoutParameter::LinearGravity::BOTTOM,
            0 },
    };
    Scene* scene = runPlainScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* row = layout(Layout::Type::HORIZONTAL, 200, 150);
        row->setLoopFocus(c.columnFirst);
        scene->addChild(row);
        Layout* column = layout(Layout::Type::VERTICAL, 50, 150);
        std::vector<Widget*> cells;
        for (int i = 0; i < 3; ++i) {
            cells.push_back(box(50, 50));
            column->addChild(cells.back());
        }
        Widget* single = box(50, 50);
        if (c.columnFirst) {
            row->addChild(column);
            row->addChild(single);
        } else {
            row->addChild(single);
            row->addChild(column);
        }
        dynamic_cast<LinearLayoutParameter*>(single->getLayoutParameter())->setGravity(c.gravity);
        row->forceDoLayout();
        column->forceDoLayout();

        single->requestFocus();
        EXPECT_EQ(single->findNextFocusedWidget(Widget::FocusDirection::RIGHT, single),
            cells[static_cast<size_t>(c.expected)]);
        EXPECT_TRUE(cells[static_cast<size_t>(c.expected)]->isFocused());
        cells[static_cast<size_t>(c.expected)]->setFocused(false);
        row->removeFromParent();
    }
}

// The size a layout's centre is taken from: widgets plus half their margins, nested
// layouts' own sums, the average across a line; no widgets gives no division by zero.
TEST_F(UiLayout, AccumulatedSizeSumsChildrenAndAveragesAcrossTheLine)
{
    struct Case {
        Layout::Type type;
        int widgets;
        Size expected;
    };
    // Widgets 20 x 10 with margins (left 4, top 2, right 6, bottom 0) in line layouts: each
    // counts 25 x 11 (20 x 10 without a parameter, in an absolute layout); a nested
    // absolute layout with one 9 x 9 widget adds 9 x 9.
    const Case cases[] = {
        { Layout::Type::HORIZONTAL, 3, Size(84, 14) },
        { Layout::Type::VERTICAL, 3, Size(28, 42) },
        { Layout::Type::ABSOLUTE, 2, Size(49, 29) },
        { Layout::Type::HORIZONTAL, 0, Size(9, 9) },
    };
    for (const Case& c : cases) {
        Layout* panel = layout(c.type, 300, 300);
        for (int i = 0; i < c.widgets; ++i) {
            Widget* widget = box(20, 10);
            panel->addChild(widget);
            if (auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter())) {
                parameter->setMargin(Margin(4, 2, 6, 0));
            }
        }
        Layout* nested = layout(Layout::Type::ABSOLUTE, 100, 100);
        nested->addChild(box(9, 9));
        panel->addChild(nested);
        EXPECT_EQ(panel->getLayoutAccumulatedSize(), c.expected)
            << static_cast<int>(c.type) << " with " << c.widgets;
    }
}

TEST_F(UiLayout, CloneCopiesTypeClippingAndChildParameters)
{
    Layout* model = layout(Layout::Type::VERTICAL, 100, 100);
    model->setClippingType(Layout::ClippingType::SCISSOR);
    model->setClippingEnabled(true);
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->setLoopFocus(true);
    Widget* child = box(10, 10);
    model->addChild(child);
    dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter())->setMargin(Margin(1, 2, 3, 4));

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
    EXPECT_NE(copy->getColorRenderer(), nullptr);
    EXPECT_TRUE(copy->isLoopFocus());
    ASSERT_EQ(copy->getChildrenCount(), 1);
    auto* copied = dynamic_cast<Widget*>(copy->getChildren().at(0));
    ASSERT_NE(copied, nullptr);
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(copied->getLayoutParameter());
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_NE(parameter, child->getLayoutParameter());
}

} // namespace
} // namespace kiln::test
