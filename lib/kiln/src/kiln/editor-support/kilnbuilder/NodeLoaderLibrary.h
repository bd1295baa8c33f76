#pragma once

// Class name to node loader, for the layout reader. The library holds one reference on
// every loader; registering a name again replaces (and releases) the old loader.
// Main thread only.

#include "kiln/base/Ref.h"

#include <map>
#include <string>

namespace kiln::kilnbuilder {

class NodeLoader;

class NodeLoaderLibrary : public Ref {
public:
    // The process-wide library, with the default loaders registered once at creation.
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();
    static NodeLoaderLibrary* newEmptyNodeLoaderLibrary();

    ~NodeLoaderLibrary() override;

    void registerDefaultNodeLoaders();
    void registerNodeLoader(const char* className, NodeLoader* nodeLoader);
    void unregisterNodeLoader(const char* className);
    NodeLoader* getNodeLoader(const char* className) const;
    void purge(bool releaseNodeLoaders);

private:
    std::map<std::string, NodeLoader*> _nodeLoaders;
};

} // namespace kiln::kilnbuilder
