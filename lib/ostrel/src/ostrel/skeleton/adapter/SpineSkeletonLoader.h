#pragma once

#include "ostrel/skeleton/ISkeletonLoader.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::skeleton::adapter {

class SpineSkeletonData;

// Loads Spine skeletons: resource key + ".atlas" with key + ".skel" (binary 1) or
// key + ".json", on the worker dispatcher; options name animations that must exist.
// Data is cached by key and shared; the purge drops what only the cache holds. Runtime
// nodes (and their textures) are made on the main thread.
class SpineSkeletonLoader : public ISkeletonLoader {
public:
    SpineSkeletonLoader(std::shared_ptr<ISkeletonPackages> packages,
        std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workerDispatcher,
        std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IFrameTimeStatistics> frameStats);
    ~SpineSkeletonLoader() override;

    using ISkeletonLoader::createSkeleton;
    ISkeleton* createSkeleton(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options, ISkeletonDelegate* delegate,
        ISkeleton::LoadedCallback onLoaded, ISkeleton::FailedCallback onLoadFailed) override;
    void purgeStale() override;
    bool isCached(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options) override;
    kiln::Node* createRuntime(const std::shared_ptr<BaseSkeletonData>& data) override;
    std::shared_ptr<BaseSkeletonData> loadData(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options) override;
    void prepare(Petition& request, const std::shared_ptr<BaseSkeletonData>& data,
        std::function<void()> done) override;

    // 1: ".skel" files; anything else: ".json".
    void setBinary(int binary) { _binary = binary; }
    void setDefaultMix(bool set, float seconds)
    {
        _setDefaultMix = set;
        _defaultMix = seconds;
    }
    size_t cachedCount();

private:
    std::mutex _cacheLock;
    std::map<std::string, std::shared_ptr<SpineSkeletonData>> _cache;
    int _binary = 1;
    bool _setDefaultMix = false;
    float _defaultMix = 0.f;
};

} // namespace ostrel::skeleton::adapter
