#pragma once

// The node loader of a view component class T, the process-wide registry of component
// loaders by class name, and the helper that builds a component from its own layout.
//
// Each component class registers itself during static initialisation:
//     static ostrel::ViewComponentLoaderRegistration<PerkViewComp> registration("PerkViewComp");
// and the application copies the registry into the node-loader library once at start
// (registerViewComponentLoaders). Loading is main thread only; the registry itself is
// guarded so that registrations from any thread are safe.

#include "ostrel/view/LayoutLoading.h"

#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include <map>
#include <mutex>
#include <new>
#include <string>

namespace ostrel {

// Creates T with T::create and gives it the reader's animation manager. When T's init
// fails the reader gets no node (and abandons the layout). Every property is handled as a
// plain node's.
template <class T> class CVViewComponentLoader : public kiln::kilnbuilder::NodeLoader {
public:
    static CVViewComponentLoader* loader()
    {
        auto* made = new (std::nothrow) CVViewComponentLoader();
        if (made == nullptr)
            return nullptr;
        made->autorelease();
        return made;
    }

protected:
    kiln::Node* createNode(kiln::Node*, kiln::kilnbuilder::KLBReader* reader) override
    {
        T* component = T::create();
        if (component == nullptr)
            return nullptr;
        component->setAnimationManager(reader != nullptr ? reader->getAnimationManager() : nullptr);
        return component;
    }
};

// Class name to loader factory, in name order. Created on first use.
class ViewComponentLoaderRegistry {
public:
    using Factory = kiln::kilnbuilder::NodeLoader* (*)();

    // Sets the factory for the name; a later registration replaces an earlier one.
    void registerLoader(const std::string& className, Factory factory);
    void unregisterLoader(const std::string& className);
    std::map<std::string, Factory> getLoaders() const;

private:
    mutable std::mutex mutex;
    std::map<std::string, Factory> factories;
};

ViewComponentLoaderRegistry& getViewComponentLoaderRegistry();

// Registers a loader made by each factory in `library` (the process-wide one by
// default), in name order. A name the library already has keeps its loader: the
// application's fixed loaders are registered first and win.
void registerViewComponentLoaders(kiln::kilnbuilder::NodeLoaderLibrary* library = nullptr);

// The static registration object of a component class.
template <class T> struct ViewComponentLoaderRegistration {
    explicit ViewComponentLoaderRegistration(const char* className)
    {
        getViewComponentLoaderRegistry().registerLoader(
            className, []() -> kiln::kilnbuilder::NodeLoader* { return CVViewComponentLoader<T>::loader(); });
    }
};

// Reads the layout at `path` with a fresh reader and returns its root as a T, with the
// reader's animation manager handed to it; null when the file cannot be read or its root
// is not a T.
template <class T> T* createViewComponentFromLayout(const std::string& path, const kiln::Size& size)
{
    LoadedLayout layout = loadLayoutWithAnimationManager(path, size);
    T* component = dynamic_cast<T*>(layout.root);
    if (component == nullptr)
        return nullptr;
    component->setAnimationManager(layout.animationManager);
    return component;
}

} // namespace ostrel
