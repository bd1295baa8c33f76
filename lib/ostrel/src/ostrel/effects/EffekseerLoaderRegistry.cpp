#include "ostrel/effects/EffekseerLoaderRegistry.h"

#include "ostrel/effects/EffekseerLoader.h"

namespace ostrel {

EffekseerLoaderRegistry& EffekseerLoaderRegistry::instance()
{
    static EffekseerLoaderRegistry registry;
    return registry;
}

void EffekseerLoaderRegistry::init()
{
    if (_loaders.empty())
        add("file", std::make_unique<EffekseerFileLoader>());
}

void EffekseerLoaderRegistry::add(const std::string& name, std::unique_ptr<EffekseerLoader> loader)
{
    if (loader)
        _loaders.emplace_back(name, std::move(loader));
}

EffekseerLoader* EffekseerLoaderRegistry::find(const std::string& name) const
{
    for (const auto& [registered, loader] : _loaders) {
        if (registered == name)
            return loader.get();
    }
    return _loaders.empty() ? nullptr : _loaders.front().second.get();
}

void EffekseerLoaderRegistry::clear()
{
    _loaders.clear();
}

} // namespace ostrel
