#pragma once

// A node that a layout places inside the director's safe area: it sits at the safe
// area's origin on screen and takes the safe area's size, whatever the transforms of its
// ancestors in the layout. Its layout properties (position, size, anchor, scale) have no
// effect. Main thread only.

#include "kiln/2d/Node.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace ostrel {

class CVSafeArea : public kiln::Node {
public:
    static CVSafeArea* create();

protected:
    CVSafeArea() = default;
};

// Creates CVSafeArea for the reader's accumulated transform from the layout root to the
// parent; every property of the record is read and ignored.
class CVSafeAreaLoader : public kiln::kilnbuilder::NodeLoader {
public:
    static CVSafeAreaLoader* loader();

    void parseProperties(kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
};

} // namespace ostrel
