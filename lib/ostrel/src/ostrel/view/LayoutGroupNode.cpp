#include "ostrel/view/LayoutGroupNode.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

namespace ostrel {

using kiln::Node;
using kiln::Vec2;

LayoutGroupNode* LayoutGroupNode::create()
{
    auto* node = new LayoutGroupNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void LayoutGroupNode::addChild(Node* child, float localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    if (child != nullptr && child->isVisible())
        updateLayout();
}

void LayoutGroupNode::addChild(Node* child, float localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
    if (child != nullptr && child->isVisible())
        updateLayout();
}

void LayoutGroupNode::removeChild(Node* child, bool cleanup)
{
    const bool wasVisible = child != nullptr && child->isVisible() && child->getParent() == this;
    Node::removeChild(child, cleanup);
    if (wasVisible)
        updateLayout();
}

void LayoutGroupNode::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    updateLayout();
}

Vec2 LayoutGroupNode::alignInCell(Node* child, const Vec2& origin, float cw, float ch) const
{
    const kiln::Size& size = child->getContentSize();
    const float w = size.width * child->getScaleX();
    const float h = size.height * child->getScaleY();
    float left = origin.x + (cw - w) / 2;
    if (horizontalAlignment == LEFT)
        left = origin.x;
    else if (horizontalAlignment == RIGHT)
        left = origin.x + cw - w;
    float bottom = origin.y + (ch - h) / 2;
    if (verticalAlignment == TOP)
        bottom = origin.y + ch - h;
    else if (verticalAlignment == BOTTOM)
        bottom = origin.y;
    // The position is where the anchor lands; a child that ignores its anchor is placed by
    // its origin, which scaling about the anchor moves by the difference.
    const Vec2 anchor = child->getAnchorPoint();
    const Vec2 scaled(anchor.x * w, anchor.y * h);
    if (child->isIgnoreAnchorPointForPosition()) {
        const Vec2 unscaled(anchor.x * size.width, anchor.y * size.height);
        return Vec2(left, bottom) + (scaled - unscaled);
    }
    return Vec2(left, bottom) + scaled;
}

void LayoutGroupNode::updateLayout()
{
    std::vector<Node*> visible;
    for (Node* child : getChildren()) {
        if (child->isVisible())
            visible.push_back(child);
    }
    if (visible.empty())
        return;
    auto width = [](Node* n) { return n->getContentSize().width * n->getScaleX(); };
    auto height = [](Node* n) { return n->getContentSize().height * n->getScaleY(); };

    std::vector<Vec2> positions(visible.size());
    float totalW = 0;
    float totalH = 0;
    if (layoutMode == HORIZONTAL) {
        float rowHeight = 0;
        for (Node* child : visible)
            rowHeight = std::max(rowHeight, height(child));
        float x = 0;
        for (size_t i = 0; i < visible.size(); ++i) {
            positions[i] = alignInCell(visible[i], Vec2(x, 0), width(visible[i]), rowHeight);
            x += width(visible[i]) + spacingX;
        }
        totalW = x - spacingX;
        totalH = rowHeight;
    } else if (layoutMode == VERTICAL) {
        float columnWidth = 0;
        for (Node* child : visible)
            columnWidth = std::max(columnWidth, width(child));
        // From the last child up, so that the first ends on top.
        float y = 0;
        for (size_t k = visible.size(); k-- > 0;) {
            positions[k] = alignInCell(visible[k], Vec2(0, y), columnWidth, height(visible[k]));
            y += height(visible[k]) + spacingY;
        }
        totalH = y - spacingY;
        totalW = columnWidth;
    } else {
        float maxW = 0;
        float maxH = 0;
        for (Node* child : visible) {
            maxW = std::max(maxW, width(child));
            maxH = std::max(maxH, height(child));
        }
        const float cellW = maxW + spacingX;
        const float cellH = maxH + spacingY;
        const float across = (getContentSize().width + spacingX) / (spacingX + cellW);
        if (!(across >= 1.0f))
            return;
        const size_t columns = static_cast<size_t>(across);
        const size_t n = visible.size();
        const size_t rows = (n + columns - 1) / columns;
        for (size_t k = 0; k < n; ++k) {
            const size_t column = k % columns;
            const size_t row = rows - 1 - k / columns;
            positions[k] = alignInCell(visible[k],
                Vec2(static_cast<float>(column) * cellW, static_cast<float>(row) * cellH), cellW, cellH);
        }
        totalW = static_cast<float>(std::min(columns, n)) * cellW;
        totalH = static_cast<float>(rows) * cellH;
    }

    const kiln::Size& own = getContentSize();
    float offsetX = (own.width - totalW) / 2;
    if (horizontalAlignment == LEFT)
        offsetX = 0;
    else if (horizontalAlignment == RIGHT)
        offsetX = own.width - totalW;
    float offsetY = (own.height - totalH) / 2;
    if (verticalAlignment == TOP)
        offsetY = own.height - totalH;
    else if (verticalAlignment == BOTTOM)
        offsetY = 0;
    for (size_t i = 0; i < visible.size(); ++i)
        visible[i]->setPosition(positions[i] + Vec2(offsetX, offsetY));
}

LayoutGroupNodeLoader* LayoutGroupNodeLoader::loader()
{
    auto* made = new (std::nothrow) LayoutGroupNodeLoader();
    if (made == nullptr)
        return nullptr;
    made->autorelease();
    return made;
}

Node* LayoutGroupNodeLoader::createNode(Node*, kiln::kilnbuilder::KLBReader*)
{
    return LayoutGroupNode::create();
}

void LayoutGroupNodeLoader::onHandlePropTypeFloat(
    Node* node, Node* parent, const char* name, float value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* group = static_cast<LayoutGroupNode*>(node);
    const std::string_view property(name);
    if (property == "spacingX") {
        group->setSpacingX(value);
    } else if (property == "spacingY") {
        group->setSpacingY(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
        return;
    }
    group->updateLayout();
}

void LayoutGroupNodeLoader::onHandlePropTypeString(Node* node, Node* parent, const char* name,
    const std::string& value, kiln::kilnbuilder::KLBReader* reader)
{
    auto* group = static_cast<LayoutGroupNode*>(node);
    const std::string_view property(name);
    if (property == "layoutMode") {
        group->setLayoutMode(value == "horizontal" ? LayoutGroupNode::HORIZONTAL
                : value == "vertical"              ? LayoutGroupNode::VERTICAL
                                                   : LayoutGroupNode::GRID);
    } else if (property == "horizontalAlignment") {
        group->setHorizontalAlignment(value == "left" ? LayoutGroupNode::LEFT
                : value == "right"                    ? LayoutGroupNode::RIGHT
                                                      : LayoutGroupNode::CENTER_H);
    } else if (property == "verticalAlignment") {
        group->setVerticalAlignment(value == "top" ? LayoutGroupNode::TOP
                : value == "bottom"                ? LayoutGroupNode::BOTTOM
                                                   : LayoutGroupNode::CENTER_V);
    } else {
        NodeLoader::onHandlePropTypeString(node, parent, name, value, reader);
        return;
    }
    group->updateLayout();
}

} // namespace ostrel
