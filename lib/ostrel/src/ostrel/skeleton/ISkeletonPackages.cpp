#include "ostrel/skeleton/ISkeletonPackages.h"

#include "ostrel/assets/IAssetManager.h"

namespace ostrel {

AssetSkeletonPackages::AssetSkeletonPackages(std::shared_ptr<IAssetManager> assets)
    : _assets(std::move(assets))
{
}

bool AssetSkeletonPackages::isPresent(const std::string& package)
{
    return _assets && _assets->isAvailable(package);
}

Petition AssetSkeletonPackages::fetch(const std::string& package, int priority, Done done)
{
    if (!_assets) {
        if (done)
            done(false);
        return Petition::none();
    }
    return _assets->download(
        package, [done](Petition&, const std::string&) { done(true); }, [done](Petition&) { done(false); },
        priority, false, true);
}

} // namespace ostrel
