#include "ostrel/mvc/ScreenElementLocators.h"

#include "kiln/2d/Node.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ostrel {

int32_t parseLocatorParameter(const std::string& parameter)
{
    size_t i = 0;
    while (i < parameter.size() && std::isspace(static_cast<unsigned char>(parameter[i])))
        ++i;
    bool negative = false;
    if (i < parameter.size() && (parameter[i] == '-' || parameter[i] == '+'))
        negative = parameter[i++] == '-';
    int64_t value = 0;
    for (; i < parameter.size() && std::isdigit(static_cast<unsigned char>(parameter[i])); ++i)
        value = std::min<int64_t>(value * 10 + (parameter[i] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

kiln::Rect worldBoundingBox(const kiln::Node* node)
{
    if (!node)
        return kiln::Rect::ZERO;
    const kiln::Size& size = node->getContentSize();
    const kiln::Vec2 corners[]
        = { node->convertToWorldSpace(kiln::Vec2(0, 0)), node->convertToWorldSpace(kiln::Vec2(size.width, 0)),
              node->convertToWorldSpace(kiln::Vec2(0, size.height)),
              node->convertToWorldSpace(kiln::Vec2(size.width, size.height)) };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const kiln::Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return kiln::Rect(minX, minY, maxX - minX, maxY - minY);
}

kiln::Rect locateShopOverlayElement(
    int32_t type, const std::string& parameter, const std::vector<kiln::Node*>& tabButtons)
{
    if (type != ScreenElementShopTab)
        return kiln::Rect::ZERO;
    const int32_t tab = parseLocatorParameter(parameter);
    if (tab < 1 || static_cast<size_t>(tab) > tabButtons.size())
        return kiln::Rect::ZERO;
    return worldBoundingBox(tabButtons[tab - 1]);
}

kiln::Rect locateBreedingElement(
    int32_t type, const std::string& parameter, const BreedingLocatorNodes& nodes)
{
    switch (type) {
    case ScreenElementBreedingFirstList:
    case ScreenElementBreedingSecondList: {
        const auto& list
            = type == ScreenElementBreedingFirstList ? nodes.firstListCell : nodes.secondListCell;
        return list ? worldBoundingBox(list(parseLocatorParameter(parameter))) : kiln::Rect::ZERO;
    }
    case ScreenElementBreedingFixedNode:
        if (!nodes.fixedNode)
            return kiln::Rect::ZERO;
        return kiln::Rect(
            nodes.fixedNode->convertToWorldSpaceAR(kiln::Vec2(0, 0)), nodes.fixedNode->getContentSize());
    case ScreenElementBreedingBox:
        return worldBoundingBox(nodes.boxNode);
    default:
        return kiln::Rect::ZERO;
    }
}

} // namespace ostrel
