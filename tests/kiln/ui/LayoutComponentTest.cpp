// Layout component: percent sizes under a parent, margins, children refreshed, no parent.
#include "kiln/ui/LayoutComponent.h"
#include "WidgetTestSupport.h"
#include "kiln/ui/Layout.h"
#include "kiln/ui/PageView.h"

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

// A page view sizes its pages to itself first; then the pages' children follow the pages.
TEST_F(UiLayoutComponent, PageViewRefreshesEveryPagesChildren)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(400, 300));
    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize(Size(100, 100));
    parent->addChild(pages);
    std::vector<Node*> contents;
    for (int i = 0; i < 2; ++i) {
        ui::Widget* page = ui::Widget::create();
        pages->pushBackCustomItem(page);
        contents.push_back(Node::create());
        page->addChild(contents.back());
        LayoutComponent* inner = LayoutComponent::bindLayoutComponent(contents.back());
        inner->setUsingPercentContentSize(true);
        inner->setPercentContentSize(Vec2(1.0f, 0.5f));
    }

    LayoutComponent* component = pages->getOrCreateLayoutComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(pages->getOrCreateLayoutComponent(), component);
    component->setUsingPercentContentSize(true);
    component->setPercentContentSize(Vec2(0.5f, 0.5f));
    component->refreshLayout();
    EXPECT_EQ(pages->getContentSize(), Size(200, 150));
    EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(200, 150)) << "pages laid out at once";
    for (Node* content : contents) {
        EXPECT_EQ(content->getContentSize(), Size(200, 75));
    }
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
