#include "ostrel/view/CVSafeArea.h"

#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/math/Mat4.h"

#include <new>

namespace ostrel {

CVSafeArea* CVSafeArea::create()
{
    auto* node = new CVSafeArea();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

CVSafeAreaLoader* CVSafeAreaLoader::loader()
{
    auto* made = new (std::nothrow) CVSafeAreaLoader();
    if (made == nullptr)
        return nullptr;
    made->autorelease();
    return made;
}

kiln::Node* CVSafeAreaLoader::createNode(kiln::Node*, kiln::kilnbuilder::KLBReader* reader)
{
    CVSafeArea* node = CVSafeArea::create();
    if (node == nullptr)
        return nullptr;
    const kiln::Rect safe = kiln::Director::getInstance()->getSafeAreaRect();
    const kiln::Mat4 parent = reader != nullptr ? reader->getParentTransform() : kiln::Mat4::IDENTITY;
    kiln::Mat4 origin;
    kiln::Mat4::createTranslation(safe.origin.x, safe.origin.y, 0, &origin);
    node->setAdditionalTransform(parent.getInversed() * origin);
    node->setContentSize(safe.size);
    return node;
}

void CVSafeAreaLoader::parseProperties(kiln::Node*, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader)
{
    // The record's properties must still be read to stay in step with the file; they are
    // applied to a stand-in that is then dropped.
    kiln::Node* standIn = kiln::Node::create();
    NodeLoader::parseProperties(standIn, parent, reader);
    getCustomProperties().clear();
}

} // namespace ostrel
