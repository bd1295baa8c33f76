#include "ostrel/view/CVViewComponentLoader.h"

#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

namespace ostrel {

void ViewComponentLoaderRegistry::registerLoader(const std::string& className, Factory factory)
{
    std::lock_guard<std::mutex> lock(mutex);
    factories[className] = factory;
}

void ViewComponentLoaderRegistry::unregisterLoader(const std::string& className)
{
    std::lock_guard<std::mutex> lock(mutex);
    factories.erase(className);
}

std::map<std::string, ViewComponentLoaderRegistry::Factory> ViewComponentLoaderRegistry::getLoaders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return factories;
}

ViewComponentLoaderRegistry& getViewComponentLoaderRegistry()
{
    static ViewComponentLoaderRegistry registry;
    return registry;
}

void registerViewComponentLoaders(kiln::kilnbuilder::NodeLoaderLibrary* library)
{
    if (library == nullptr)
        library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();
    for (const auto& [name, factory] : getViewComponentLoaderRegistry().getLoaders()) {
        if (factory == nullptr || library->getNodeLoader(name.c_str()) != nullptr)
            continue;
        if (kiln::kilnbuilder::NodeLoader* loader = factory())
            library->registerNodeLoader(name.c_str(), loader);
    }
}

} // namespace ostrel
