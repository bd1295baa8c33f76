#pragma once

namespace kiln {
class Node;
}

namespace ostrel {

// Greys out a textured node (a building that cannot be used yet) with the grey-scale
// program for its texture (getGrayScaleShaderName); the node gets a program state of its
// own. Nodes without a texture, and a program that is not registered, are left as they
// are. Main thread only.
void setGrayScale(kiln::Node* node);
// The same for the node and all its descendants, depth first; nothing for null.
void setGrayScaleRecursively(kiln::Node* node);

} // namespace ostrel
