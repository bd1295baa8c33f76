#pragma once

// Placeholder node of a sub-file record: holds the sub-file's root until the reader puts
// that root in the placeholder's place. Main thread only.

#include "kiln/2d/Node.h"
#include "kiln/base/RefPtr.h"

namespace kiln::kilnbuilder {

class KLBFile : public Node {
public:
    static KLBFile* create()
    {
        auto* file = new KLBFile();
        file->autorelease();
        return file;
    }
    Node* getKLBFileNode() const { return _klbFileNode.get(); }
    void setKLBFileNode(Node* node) { _klbFileNode = node; }

private:
    RefPtr<Node> _klbFileNode;
};

} // namespace kiln::kilnbuilder
