#include "kiln/extensions/CVActivityIndicatorLoader.h"

#include "kiln/extensions/CVActivityIndicator.h"

namespace kiln::extension {

CVActivityIndicatorLoader* CVActivityIndicatorLoader::loader()
{
    auto* loader = new CVActivityIndicatorLoader();
    loader->autorelease();
    return loader;
}

Node* CVActivityIndicatorLoader::createNode(Node*, kilnbuilder::KLBReader*)
{
    return CVActivityIndicator::create();
}

} // namespace kiln::extension
