#pragma once

#include <string>

namespace ostrel {

// The application's folders. Each path uses "/", ends in "/" and is empty when its
// base folder is unknown (for example HOME unset).
class IDirInfo {
public:
    virtual ~IDirInfo() = default;
    virtual const std::string& getDocumentsDir() const = 0;
    // The default resource root: the executable's folder + "/resources/".
    virtual const std::string& getResourcesDir() const = 0;
    virtual const std::string& getTempDir() const = 0;
    // Root of downloaded assets, the asset cache and downloaded translations.
    virtual const std::string& getCacheDir() const = 0;
    // Holds the "desktop-settings" storage.
    virtual const std::string& getAppDataDir() const = 0;
};

} // namespace ostrel
