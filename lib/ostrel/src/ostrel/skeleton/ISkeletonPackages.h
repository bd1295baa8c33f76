#pragma once

#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class IAssetManager;

// What skeleton loaders need of the package service: whether a resource package is
// present, and fetching it (downloading and mounting it). `done` runs on the main thread.
class ISkeletonPackages {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~ISkeletonPackages() = default;
    virtual bool isPresent(const std::string& package) = 0;
    virtual Petition fetch(const std::string& package, int priority, Done done) = 0;
};

// Packages through the asset manager, which downloads ".zip" packages into its folder
// and mounts them so that their entries read as files.
class AssetSkeletonPackages : public ISkeletonPackages {
public:
    explicit AssetSkeletonPackages(std::shared_ptr<IAssetManager> assets);
    bool isPresent(const std::string& package) override;
    Petition fetch(const std::string& package, int priority, Done done) override;

private:
    std::shared_ptr<IAssetManager> _assets;
};

} // namespace ostrel
