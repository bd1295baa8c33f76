#include "kiln/editor-support/kilnbuilder/KLBFileLoader.h"

#include "kiln/editor-support/kilnbuilder/KLBFile.h"

#include <string_view>

namespace kiln::kilnbuilder {

KLBFileLoader* KLBFileLoader::loader()
{
    auto* loader = new KLBFileLoader();
    loader->autorelease();
    return loader;
}

Node* KLBFileLoader::createNode(Node*, KLBReader*)
{
    return KLBFile::create();
}

void KLBFileLoader::onHandlePropTypeKLBFile(
    Node* node, Node* parent, const char* propertyName, Node* fileNode, KLBReader* reader)
{
    if (std::string_view(propertyName) == "klbFile") {
        static_cast<KLBFile*>(node)->setKLBFileNode(fileNode);
    } else {
        NodeLoader::onHandlePropTypeKLBFile(node, parent, propertyName, fileNode, reader);
    }
}

} // namespace kiln::kilnbuilder
