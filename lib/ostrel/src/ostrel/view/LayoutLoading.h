#pragma once

// Small functions that read a layout file with the standard loader library, for views that
// need no bindings of their own. Main thread only.

#include "kiln/math/Size.h"

#include <string>

namespace kiln {
class ClippingNode;
class Node;
namespace kilnbuilder {
class KLBAnimationManager;
}
} // namespace kiln

namespace ostrel {

struct LoadedLayout {
    kiln::Node* root = nullptr;
    // Kept alive by the root (its user object); null when no root was read.
    kiln::kilnbuilder::KLBAnimationManager* animationManager = nullptr;
};

// Reads the layout without owner. A size with neither side above 0 means the window size.
LoadedLayout loadLayoutWithAnimationManager(const std::string& fileName, const kiln::Size& size);

// Reads the layout for `owner` inside a parent of `size`. With `centre`, the owner first
// takes that size, anchor (0.5, 0.5) and the position size / 2, and the root is centred in
// the owner. The root is returned, not added to the owner.
kiln::Node* loadLayoutInto(
    const std::string& fileName, kiln::Node* owner, const kiln::Size& size, bool centre);

// loadLayoutInto with the director's visible size, centred.
kiln::Node* loadLayoutIntoVisibleSize(const std::string& fileName, kiln::Node* owner);

// Gives the clipping node the size and the rectangular stencil of the layout's clipping nodes.
void resizeClippingNode(kiln::ClippingNode* node, const kiln::Size& size);

} // namespace ostrel
