#include "ostrel/skeleton/adapter/SpineSkeletonLoader.h"

#include "ostrel/skeleton/adapter/SpineSkeleton.h"
#include "ostrel/skeleton/adapter/SpineSkeletonData.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/util/Log.h"

namespace ostrel::skeleton::adapter {

SpineSkeletonLoader::SpineSkeletonLoader(std::shared_ptr<ISkeletonPackages> packages,
    std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workerDispatcher,
    std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IFrameTimeStatistics> frameStats)
    : ISkeletonLoader(std::move(packages), std::move(mainDispatcher), std::move(workerDispatcher),
        std::move(scheduler), std::move(frameStats))
{
}

SpineSkeletonLoader::~SpineSkeletonLoader() = default;

ISkeleton* SpineSkeletonLoader::createSkeleton(const std::string& name, const std::string& variant,
    const std::vector<std::string>& options, ISkeletonDelegate* delegate, ISkeleton::LoadedCallback onLoaded,
    ISkeleton::FailedCallback onLoadFailed)
{
    SpineSkeleton* skeleton = SpineSkeleton::create();
    skeleton->init(this, name, variant, options, delegate, std::move(onLoaded), std::move(onLoadFailed));
    skeleton->setFrameStatistics(frameStats());
    skeleton->setUpdateOnlyWhenVisible(getDefaultUpdateOnlyWhenVisible());
    skeleton->setOpacity(255);
    applyPlaceholder(skeleton, name, variant, options);
    return skeleton;
}

bool SpineSkeletonLoader::isCached(
    const std::string& name, const std::string& variant, const std::vector<std::string>& options)
{
    const std::string key = resourceKey(name, variant, options);
    std::lock_guard<std::mutex> guard(_cacheLock);
    return _cache.count(key) != 0;
}

std::shared_ptr<BaseSkeletonData> SpineSkeletonLoader::loadData(
    const std::string& name, const std::string& variant, const std::vector<std::string>& options)
{
    const std::string key = resourceKey(name, variant, options);
    {
        std::lock_guard<std::mutex> guard(_cacheLock);
        if (const auto found = _cache.find(key); found != _cache.end()) {
            // Cached for other options: these must name its animations as well.
            for (const std::string& option : options) {
                if (!found->second->getModel()->findAnimation(option)) {
                    OSTREL_LOG_WARNING("Spine skeleton %s has no animation %s", key.c_str(), option.c_str());
                    return nullptr;
                }
            }
            return found->second;
        }
    }
    std::string error;
    std::shared_ptr<SpineSkeletonData> data
        = loadSpineData(key, options, _binary, getDefaultScale(), _setDefaultMix, _defaultMix, &error);
    if (!data) {
        OSTREL_LOG_WARNING("Spine skeleton %s not loaded: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(_cacheLock);
    // Another load of the same key may have finished first: everyone shares that one.
    return _cache.emplace(key, data).first->second;
}

void SpineSkeletonLoader::prepare(
    Petition&, const std::shared_ptr<BaseSkeletonData>&, std::function<void()> done)
{
    done();
}

kiln::Node* SpineSkeletonLoader::createRuntime(const std::shared_ptr<BaseSkeletonData>& data)
{
    return createSpineNode(std::dynamic_pointer_cast<SpineSkeletonData>(data));
}

void SpineSkeletonLoader::purgeStale()
{
    std::lock_guard<std::mutex> guard(_cacheLock);
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (it->second.use_count() == 1)
            it = _cache.erase(it);
        else
            ++it;
    }
}

size_t SpineSkeletonLoader::cachedCount()
{
    std::lock_guard<std::mutex> guard(_cacheLock);
    return _cache.size();
}

} // namespace ostrel::skeleton::adapter
