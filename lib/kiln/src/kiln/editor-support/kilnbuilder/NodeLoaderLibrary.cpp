#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include "kiln/editor-support/kilnbuilder/CheckBoxLoader.h"
#include "kiln/editor-support/kilnbuilder/ControlButtonLoader.h"
#include "kiln/editor-support/kilnbuilder/KLBFileLoader.h"
#include "kiln/editor-support/kilnbuilder/LabelBMFontLoader.h"
#include "kiln/editor-support/kilnbuilder/LabelTTFLoader.h"
#include "kiln/editor-support/kilnbuilder/LayerColorLoader.h"
#include "kiln/editor-support/kilnbuilder/LayerGradientLoader.h"
#include "kiln/editor-support/kilnbuilder/LayerLoader.h"
#include "kiln/editor-support/kilnbuilder/MenuItemImageLoader.h"
#include "kiln/editor-support/kilnbuilder/MenuLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/ParticleSystemQuadLoader.h"
#include "kiln/editor-support/kilnbuilder/Scale9SpriteLoader.h"
#include "kiln/editor-support/kilnbuilder/ScrollViewLoader.h"
#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

namespace kiln::kilnbuilder {

namespace {
NodeLoaderLibrary* sSharedLibrary = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    if (sSharedLibrary == nullptr) {
        sSharedLibrary = new NodeLoaderLibrary();
        sSharedLibrary->registerDefaultNodeLoaders();
    }
    return sSharedLibrary;
}

void NodeLoaderLibrary::destroyInstance()
{
    if (sSharedLibrary != nullptr) {
        sSharedLibrary->release();
        sSharedLibrary = nullptr;
    }
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary()
{
    auto* library = newEmptyNodeLoaderLibrary();
    library->registerDefaultNodeLoaders();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newEmptyNodeLoaderLibrary()
{
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    purge(true);
}

void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    registerNodeLoader("KLNode", NodeLoader::loader());
    registerNodeLoader("KLLayer", LayerLoader::loader());
    registerNodeLoader("KLLayerColor", LayerColorLoader::loader());
    registerNodeLoader("KLLayerGradient", LayerGradientLoader::loader());
    registerNodeLoader("KLSprite", SpriteLoader::loader());
    registerNodeLoader("KLLabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("KLLabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("KLScale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("KLScrollView", ScrollViewLoader::loader());
    registerNodeLoader("KLBFile", KLBFileLoader::loader());
    registerNodeLoader("KLMenu", MenuLoader::loader());
    registerNodeLoader("KLMenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("KLControlButton", ControlButtonLoader::loader());
    registerNodeLoader("KLParticleSystemQuad", ParticleSystemQuadLoader::loader());
    registerNodeLoader("CheckBox", CheckBoxLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const char* className, NodeLoader* nodeLoader)
{
    if (className == nullptr || nodeLoader == nullptr) {
        return;
    }
    nodeLoader->retain();
    auto it = _nodeLoaders.find(className);
    if (it != _nodeLoaders.end()) {
        it->second->release();
        it->second = nodeLoader;
        return;
    }
    _nodeLoaders.emplace(className, nodeLoader);
}

void NodeLoaderLibrary::unregisterNodeLoader(const char* className)
{
    if (className == nullptr) {
        return;
    }
    auto it = _nodeLoaders.find(className);
    if (it != _nodeLoaders.end()) {
        it->second->release();
        _nodeLoaders.erase(it);
    }
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const char* className) const
{
    if (className == nullptr) {
        return nullptr;
    }
    auto it = _nodeLoaders.find(className);
    return it == _nodeLoaders.end() ? nullptr : it->second;
}

void NodeLoaderLibrary::purge(bool releaseNodeLoaders)
{
    if (releaseNodeLoaders) {
        for (auto& entry : _nodeLoaders) {
            entry.second->release();
        }
    }
    _nodeLoaders.clear();
}

} // namespace kiln::kilnbuilder
