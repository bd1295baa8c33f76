#pragma once

// Free functions that views use to fit nodes into layout placeholders, to undo the
// grey-scale look, to convert points between nodes and to make a node react to presses.
// Main thread only.

#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

#include <functional>
#include <string>

namespace kiln {
class Node;
class Texture2D;
namespace extension {
class KLTouchableNodeWithDelay;
}
} // namespace kiln

namespace ostrel {

// How a node is scaled to its parent's content size.
enum ScaleToParentMode : int {
    SCALE_FIT = 0, // min of both ratios
    SCALE_FILL = 1, // max of both ratios
    SCALE_STRETCH = 2, // each axis its own ratio
    SCALE_HEIGHT = 3, // the height ratio on both axes
    SCALE_WIDTH = 4, // the width ratio on both axes
};

// Replaces the node's scale by the ratio of the parent's content size to the node's, as
// `mode` says; other modes, and nodes without a width or height, change nothing.
void scaleNodeToParent(kiln::Node* node, kiln::Node* parent, int mode);
// Anchors the node at its centre, places it at `relative` of the parent's content size and
// adds it to the parent.
void addChildAtRelativePosition(kiln::Node* node, kiln::Node* parent, const kiln::Vec2& relative);
// scaleNodeToParent, then centred in the parent.
void addChildScaledToFit(kiln::Node* node, kiln::Node* parent, int mode);
// Sets the colour of the node and of all its descendants, depth first.
void setColorRecursively(kiln::Node* node, const kiln::Color3B& color);
// The plain textured program for `texture`: the separate-alpha one when it has an alpha
// texture of its own.
std::string getDefaultProgramName(kiln::Texture2D* texture);
// Gives a textured node the plain textured program again (undoes a grey-scale program).
// Nodes without a texture are left alone.
void clearGrayScale(kiln::Node* node);
void clearGrayScaleRecursively(kiln::Node* node);
// `point` in `from`'s space, brought through world space into `to`'s space.
kiln::Vec2 convertPointBetweenNodes(kiln::Node* from, kiln::Node* to, const kiln::Vec2& point);
// Adds a touch area of the node's content size behind its other children: a touch that
// begins inside calls `onPress` at once, its end `onRelease` (when given).
kiln::extension::KLTouchableNodeWithDelay* addTouchArea(
    kiln::Node* node, std::function<void()> onPress, std::function<void()> onRelease);

} // namespace ostrel
