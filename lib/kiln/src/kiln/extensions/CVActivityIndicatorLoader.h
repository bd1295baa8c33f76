#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::extension {

// Loader of activity-indicator records: creates the stepping indicator (look 0); the
// record's properties are the base ones. The application registers it.
class CVActivityIndicatorLoader : public kilnbuilder::NodeLoader {
public:
    static CVActivityIndicatorLoader* loader();

protected:
    Node* createNode(Node* parent, kilnbuilder::KLBReader* reader) override;
};

} // namespace kiln::extension
