// Layout component: percent sizes under a parent, margins, children refreshed, no parent.
#include "kiln/ui/LayoutComponent.h"
#include "WidgetTestSupport.h"
#include "kiln/ui/Layout.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::LayoutComponent;

class UiLayoutComponent : public UiTest { };

TEST_F(UiLayoutComponent, PercentSizeFollowsTheParentAndRefreshesChildren)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(400, 300));
    ui::Layout* node = ui::Layout::create();
    node->setPosition(50, 40);
    parent->addChild(node);
    Node* grandchild = Node::create();
    node->addChild(grandchild);

    LayoutComponent* component = LayoutComponent::bindLayoutComponent(node);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(node), component) << "one per node";
    EXPECT_EQ(component->getName(), "__ui_layout");
    component->setUsingPercentContentSize(true);
    component->setPercentContentSize(Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getContentSize(), Size(200, 150));
    EXPECT_EQ(node->getPosition(), Vec2(50, 40));
    EXPECT_FLOAT_EQ(component->getLeftMargin(), 50.0f);
    EXPECT_FLOAT_EQ(component->getRightMargin(), 150.0f);
    EXPECT_FLOAT_EQ(component->getTopMargin(), 110.0f);

    LayoutComponent* inner = LayoutComponent::bindLayoutComponent(grandchild);
    inner->setUsingPercentContentSize(true);
    inner->setPercentContentSize(Vec2(0.1f, 1.0f));
    parent->setContentSize(Size(800, 600));
    component->refreshLayout();
    EXPECT_EQ(node->getContentSize(), Size(400, 300));
    EXPECT_EQ(grandchild->getContentSize(), Size(40, 300)) << "children follow";
}

TEST_F(UiLayoutComponent, WithoutParentNothingChanges)
{
    Node* node = Node::create();
    node->setContentSize(Size(30, 20));
    LayoutComponent* component = LayoutComponent::bindLayoutComponent(node);
    component->setUsingPercentContentSize(true);
    component->setPercentContentSize(Vec2(0.5f, 0.5f));
    component->refreshLayout();
    EXPECT_EQ(node->getContentSize(), Size(30, 20));
}

} // namespace
} // namespace kiln::test
