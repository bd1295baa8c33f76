#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class EffekseerLoader;

// The process-wide effect loaders by name, owned here. A name that is not registered
// finds the first loader registered. Main thread only.
class EffekseerLoaderRegistry {
public:
    static EffekseerLoaderRegistry& instance();

    // When empty, registers the file loader under "file".
    void init();
    void add(const std::string& name, std::unique_ptr<EffekseerLoader> loader);
    // The loader of that name, else the first one; null while empty.
    EffekseerLoader* find(const std::string& name) const;
    void clear();
    size_t size() const { return _loaders.size(); }

private:
    EffekseerLoaderRegistry() = default;

    std::vector<std::pair<std::string, std::unique_ptr<EffekseerLoader>>> _loaders;
};

} // namespace ostrel
