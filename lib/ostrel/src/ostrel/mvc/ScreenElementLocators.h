#pragma once

#include "kiln/math/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Node;
}

namespace ostrel {

// The element kinds the framework's locators answer (the tutorial data names the rest).
enum ScreenElementType : int32_t {
    ScreenElementShopTab = 2,
    ScreenElementBreedingFirstList = 19,
    ScreenElementBreedingSecondList = 20,
    ScreenElementBreedingFixedNode = 21,
    ScreenElementBreedingBox = 66,
};

// A tutorial parameter read as a base-10 integer: leading digits (after blanks and a
// sign); text without digits reads 0; values past 32 bits are clamped.
int32_t parseLocatorParameter(const std::string& parameter);

// The world bounding box of a node's content (zero for none).
kiln::Rect worldBoundingBox(const kiln::Node* node);

// The shop overlay's answer: type 2 with parameter n gives the world box of tab n's
// button (counted from 1); anything else the zero rectangle.
kiln::Rect locateShopOverlayElement(
    int32_t type, const std::string& parameter, const std::vector<kiln::Node*>& tabButtons);

// What the breeding screen shows: its two dragon lists (a list answers the cell it can
// show for an index, or null) and its two fixed nodes.
struct BreedingLocatorNodes {
    std::function<kiln::Node*(int32_t)> firstListCell;
    std::function<kiln::Node*(int32_t)> secondListCell;
    kiln::Node* fixedNode = nullptr;
    kiln::Node* boxNode = nullptr;
};

// The breeding screen's answer: 19 and 20 the cell's box in the first or second list;
// 21 a rectangle at the fixed node's world position with its content size; 66 the world
// box of the box node; anything else (or a missing node) the zero rectangle.
kiln::Rect locateBreedingElement(
    int32_t type, const std::string& parameter, const BreedingLocatorNodes& nodes);

// What the shop's item screens are called by the tutorial, per item kind.
struct ShopItemDescriptor {
    const char* screenName;
    const char* itemKind;
    int32_t number;
};
inline constexpr ShopItemDescriptor kShopBuildingsDescriptor { "BuildingsViewController", "building", 3 };
inline constexpr ShopItemDescriptor kShopDragonsDescriptor { "EggsViewController", "egg", 1 };
inline constexpr ShopItemDescriptor kShopDecorationsDescriptor { "DecorViewController", "decor", 4 };
inline constexpr ShopItemDescriptor kShopHabitatsDescriptor { "HabitatsViewController", "habitat", 2 };

} // namespace ostrel
