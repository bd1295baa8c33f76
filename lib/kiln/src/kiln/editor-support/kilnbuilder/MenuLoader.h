#pragma once

#include "kiln/editor-support/kilnbuilder/LayerLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLMenu" records: a menu without items, sized (0, 0) until the layout sizes it.
class MenuLoader : public LayerLoader {
public:
    static MenuLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
