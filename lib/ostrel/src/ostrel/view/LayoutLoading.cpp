#include "ostrel/view/LayoutLoading.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/KLClippingNodeLoader.h"

namespace ostrel {

using kiln::kilnbuilder::KLBAnimationManager;
using kiln::kilnbuilder::KLBReader;
using kiln::kilnbuilder::NodeLoaderLibrary;

LoadedLayout loadLayoutWithAnimationManager(const std::string& fileName, const kiln::Size& size)
{
    auto* reader = new KLBReader(NodeLoaderLibrary::getInstance());
    kiln::Node* root = nullptr;
    if (size.width > 0 || size.height > 0) {
        root = reader->readNodeGraphFromFile(fileName.c_str(), nullptr, size);
    } else {
        root = reader->readNodeGraphFromFile(fileName.c_str(), nullptr);
    }
    LoadedLayout result;
    if (root) {
        result.root = root;
        result.animationManager = dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    }
    reader->release();
    return result;
}

kiln::Node* loadLayoutInto(
    const std::string& fileName, kiln::Node* owner, const kiln::Size& size, bool centre)
{
    if (centre && owner) {
        owner->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        owner->setContentSize(size);
        owner->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    auto* reader = new KLBReader(NodeLoaderLibrary::getInstance());
    kiln::Node* root = reader->readNodeGraphFromFile(fileName.c_str(), owner, size);
    reader->release();
    if (root && centre && owner) {
        root->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Size& ownerSize = owner->getContentSize();
        root->setPosition(ownerSize.width * 0.5f, ownerSize.height * 0.5f);
    }
    return root;
}

kiln::Node* loadLayoutIntoVisibleSize(const std::string& fileName, kiln::Node* owner)
{
    return loadLayoutInto(fileName, owner, kiln::Director::getInstance()->getVisibleSize(), true);
}

void resizeClippingNode(kiln::ClippingNode* node, const kiln::Size& size)
{
    kiln::extension::KLClippingNodeLoader::applyRectangleStencil(node, size);
}

} // namespace ostrel
