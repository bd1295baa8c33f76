#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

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
    // The plain node loader; the widget and control loaders register themselves here
    // once they exist.
    registerNodeLoader("KLNode", NodeLoader::loader());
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
