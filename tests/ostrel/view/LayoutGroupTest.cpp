// The layout group: rows, columns and grids with spacing and alignment, anchors and
// scales, which child changes lay the group out again, and the layout properties.

#include "ViewTestSupport.h"

#include "ostrel/view/LayoutGroupNode.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiNode;

class LayoutGroup : public test::ViewFixture {
protected:
    LayoutGroupNode* group(const Size& size, int mode, int horizontal, int vertical, float sx, float sy)
    {
        LayoutGroupNode* node = LayoutGroupNode::create();
        node->setContentSize(size);
        node->setLayoutMode(mode);
        node->setHorizontalAlignment(horizontal);
        node->setVerticalAlignment(vertical);
        node->setSpacingX(sx);
        node->setSpacingY(sy);
        return node;
    }
    static Node* box(float w, float h)
    {
        Node* node = Node::create();
        node->setContentSize(Size(w, h));
        return node;
    }
    static std::vector<Vec2> positions(Node* parent)
    {
        std::vector<Vec2> out;
        for (Node* child : parent->getChildren())
            out.push_back(child->getPosition());
        return out;
    }
};

TEST_F(LayoutGroup, RowsColumnsAndGridsFollowSpacingAndAlignment)
{
    using G = LayoutGroupNode;
    struct Case {
        const char* name;
        int mode, horizontal, vertical;
        float sx, sy;
        std::vector<Size> children;
        std::vector<Vec2> expected;
    };
    const std::vector<Size> three { Size(40, 20), Size(60, 30), Size(20, 10) };
    const std::vector<Size> five(5, Size(40, 20));
    const Case cases[] = {
        { "row left top", G::HORIZONTAL, G::LEFT, G::TOP, 10, 0, three,
            { { 0, 80 }, { 50, 70 }, { 120, 90 } } },
        { "row centred", G::HORIZONTAL, G::CENTER_H, G::CENTER_V, 10, 0, three,
            { { 30, 40 }, { 80, 35 }, { 150, 45 } } },
        { "column right bottom", G::VERTICAL, G::RIGHT, G::BOTTOM, 0, 5, three,
            { { 160, 50 }, { 140, 15 }, { 180, 0 } } },
        { "grid left top", G::GRID, G::LEFT, G::TOP, 10, 0, five,
            { { 0, 80 }, { 50, 80 }, { 100, 80 }, { 0, 60 }, { 50, 60 } } },
    };
    for (const Case& c : cases) {
        LayoutGroupNode* node = group(Size(200, 100), c.mode, c.horizontal, c.vertical, c.sx, c.sy);
        for (const Size& size : c.children)
            node->addChild(box(size.width, size.height));
        EXPECT_EQ(positions(node), c.expected) << c.name;
        EXPECT_EQ(node->getContentSize(), Size(200, 100)) << c.name;
    }
}

TEST_F(LayoutGroup, AnchorsAndScalesPlaceTheVisibleBox)
{
    LayoutGroupNode* node = group(
        Size(100, 20), LayoutGroupNode::HORIZONTAL, LayoutGroupNode::LEFT, LayoutGroupNode::BOTTOM, 5, 0);
    Node* anchored = box(10, 10);
    anchored->setAnchorPoint(Vec2(0.5f, 0.5f));
    anchored->setScale(2);
    Node* ignoring = box(10, 10);
    ignoring->setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoring->setIgnoreAnchorPointForPosition(true);
    ignoring->setScale(2);
    node->addChild(anchored);
    node->addChild(ignoring);
    EXPECT_EQ(anchored->getPosition(), Vec2(10, 10));
    EXPECT_EQ(anchored->getBoundingBox().origin, Vec2(0, 0));
    EXPECT_EQ(ignoring->getPosition(), Vec2(30, 5));
    EXPECT_EQ(ignoring->getBoundingBox().origin, Vec2(25, 0));
}

TEST_F(LayoutGroup, OnlyVisibleChildrenTriggerALayout)
{
    LayoutGroupNode* node = group(
        Size(200, 100), LayoutGroupNode::HORIZONTAL, LayoutGroupNode::LEFT, LayoutGroupNode::BOTTOM, 0, 0);
    Node* a = box(40, 20);
    Node* b = box(40, 20);
    node->addChild(a);
    node->addChild(b);
    EXPECT_EQ(b->getPosition(), Vec2(40, 0));

    // A stored setting shows only at the next layout, which an invisible child does not start.
    node->setSpacingX(10);
    Node* hidden = box(40, 20);
    hidden->setVisible(false);
    node->addChild(hidden);
    EXPECT_EQ(b->getPosition(), Vec2(40, 0));
    node->removeChild(hidden);
    EXPECT_EQ(b->getPosition(), Vec2(40, 0));
    Node* c = box(40, 20);
    node->addChild(c, 0, 7);
    EXPECT_EQ(b->getPosition(), Vec2(50, 0));
    EXPECT_EQ(c->getPosition(), Vec2(100, 0));
    node->setSpacingX(20);
    node->removeChild(c);
    EXPECT_EQ(b->getPosition(), Vec2(60, 0)) << "removing a visible child lays out again";
    node->removeAllChildren();
    EXPECT_EQ(node->getChildrenCount(), 0u);
}

TEST_F(LayoutGroup, GridNarrowerThanOneCellLaysNothingOut)
{
    LayoutGroupNode* node
        = group(Size(200, 100), LayoutGroupNode::GRID, LayoutGroupNode::LEFT, LayoutGroupNode::TOP, 10, 0);
    Node* a = box(40, 20);
    a->setPosition(Vec2(7, 7));
    node->setContentSize(Size(40, 100));
    node->addChild(a);
    EXPECT_EQ(a->getPosition(), Vec2(7, 7));
}

TEST_F(LayoutGroup, LayoutPropertiesSetModeAndAlignment)
{
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "LayoutGroupNode", LayoutGroupNodeLoader::loader());
    KlbiDocument doc;
    doc.root = record("LayoutGroupNode");
    doc.root.properties.push_back(KlbiBuilder::size("contentSize", 200, 100));
    doc.root.properties.push_back(KlbiBuilder::string("layoutMode", "vertical"));
    doc.root.properties.push_back(KlbiBuilder::string("horizontalAlignment", "right"));
    doc.root.properties.push_back(KlbiBuilder::string("verticalAlignment", "middle"));
    doc.root.properties.push_back(KlbiBuilder::floating("spacingY", 5));
    for (int tag : { 1, 2 }) {
        KlbiNode child = record("KLNode", tag);
        child.properties.push_back(KlbiBuilder::size("contentSize", 20.0 * tag, 10));
        doc.root.children.push_back(child);
    }
    writeLayout("Group", doc);

    ostrel::ViewHelper helper;
    auto* node = dynamic_cast<LayoutGroupNode*>(helper.loadLayout(nullptr, "Group", Size(300, 300)));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getLayoutMode(), LayoutGroupNode::VERTICAL);
    EXPECT_EQ(node->getHorizontalAlignment(), LayoutGroupNode::RIGHT);
    EXPECT_EQ(node->getVerticalAlignment(), LayoutGroupNode::CENTER_V);
    EXPECT_FLOAT_EQ(node->getSpacingY(), 5);
    // A 40x25 block, right-aligned and centred: child 1 on top.
    EXPECT_EQ(node->getChildByTag(1)->getPosition(), Vec2(160 + 20, 37.5f + 15));
    EXPECT_EQ(node->getChildByTag(2)->getPosition(), Vec2(160, 37.5f));

    // Unknown values fall back to a grid and centring.
    KlbiDocument other = doc;
    other.root.properties[1] = KlbiBuilder::string("layoutMode", "diagonal");
    other.root.properties[2] = KlbiBuilder::string("horizontalAlignment", "middle");
    writeLayout("Other", other);
    auto* grid = dynamic_cast<LayoutGroupNode*>(helper.loadLayout(nullptr, "Other", Size(300, 300)));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getLayoutMode(), LayoutGroupNode::GRID);
    EXPECT_EQ(grid->getHorizontalAlignment(), LayoutGroupNode::CENTER_H);
}

} // namespace
} // namespace ostrel
