#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/skeleton/ISkeleton.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Node;
}

namespace ostrel {

class IDispatcher;
class IFrameTimeStatistics;
class ISkeletonPackages;
class Scheduler;

// Base of the per-format skeleton data. Held by shared pointer: the loader's cache holds
// one reference and every living runtime another.
class BaseSkeletonData {
public:
    virtual ~BaseSkeletonData() = default;
};

// Creates skeletons of one authoring format and loads, caches and shares their data:
// resource naming, the asynchronous load (package fetch, data loaded on the worker
// dispatcher, runtime made on the main thread), placeholders and a purge every 10 s of
// data only the caches still hold. Main thread, except loadData, which runs on workers.
// The loader must outlive the skeletons it made and the jobs it queued (shut the worker
// dispatcher down first); destroying it cancels its requests.
class ISkeletonLoader {
public:
    static constexpr const char* kCleanScheduleKey = "skeleton_loader_clean_schedule";
    static constexpr float kCleanInterval = 10.f;

    ISkeletonLoader(std::shared_ptr<ISkeletonPackages> packages, std::shared_ptr<IDispatcher> mainDispatcher,
        std::shared_ptr<IDispatcher> workerDispatcher, std::shared_ptr<Scheduler> scheduler,
        std::shared_ptr<IFrameTimeStatistics> frameStats);
    virtual ~ISkeletonLoader();
    ISkeletonLoader(const ISkeletonLoader&) = delete;
    ISkeletonLoader& operator=(const ISkeletonLoader&) = delete;

    virtual ISkeleton* createSkeleton(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options, ISkeletonDelegate* delegate,
        ISkeleton::LoadedCallback onLoaded, ISkeleton::FailedCallback onLoadFailed)
        = 0;
    ISkeleton* createSkeleton(const std::string& name, const std::string& variant,
        const std::vector<std::string>& options, ISkeleton::LoadedCallback onLoaded,
        ISkeleton::FailedCallback onLoadFailed);
    virtual void purgeStale() { }
    virtual bool isCached(
        const std::string& name, const std::string& variant, const std::vector<std::string>& options)
        = 0;
    virtual kiln::Node* createRuntime(const std::shared_ptr<BaseSkeletonData>& data) = 0;
    virtual std::shared_ptr<BaseSkeletonData> loadData(
        const std::string& name, const std::string& variant, const std::vector<std::string>& options)
        = 0;
    // Main thread: makes the data ready for its runtime (textures); `done` runs on the
    // main thread.
    virtual void prepare(
        Petition& request, const std::shared_ptr<BaseSkeletonData>& data, std::function<void()> done)
        = 0;

    // Starts loading for the skeleton; the skeleton receives onRuntimeReady or
    // onLoadFailed on the main thread unless it cancelled the request first.
    Petition requestData(ISkeleton* skeleton, const std::string& name, const std::string& variant,
        const std::vector<std::string>& options);

    std::string resourceKey(const std::string& name, const std::string& variant) const;
    std::string resourceKey(
        const std::string& name, const std::string& variant, const std::vector<std::string>& options) const;
    std::string packageName(const std::string& name, const std::string& variant) const;
    std::string resourcePath(const std::string& name, const std::string& variant) const;
    static uint32_t dataId(const std::string& key, const std::vector<std::string>& options);

    void setPackageFolder(const std::string& path) { _packageFolder = path; }
    void setSuffix1(const std::string& text) { _suffix1 = text; }
    void setSuffix2(const std::string& text) { _suffix2 = text; }
    void setSuffix3(const std::string& text) { _suffix3 = text; }
    void setDefaultScale(float scale) { _defaultScale = scale; }
    float getDefaultScale() const { return _defaultScale; }
    void setDefaultTimeScale(float scale) { _defaultTimeScale = scale; }
    float getDefaultTimeScale() const { return _defaultTimeScale; }
    void setDefaultUpdateOnlyWhenVisible(bool flag) { _defaultUpdateOnlyWhenVisible = flag; }
    bool getDefaultUpdateOnlyWhenVisible() const { return _defaultUpdateOnlyWhenVisible; }
    void setPlaceholderFactory(std::function<kiln::Node*()> factory, bool always);
    void setPathHook(std::function<std::string(const std::string&, const std::string&)> hook)
    {
        _pathHook = std::move(hook);
    }
    void addSuffixRule(std::set<std::string> options, std::string suffix);
    void setDownloadPriority(int priority) { _downloadPriority = priority; }

protected:
    // Gives the skeleton a placeholder when a factory is set, it is not ready, and either
    // placeholders are always shown, the data is not cached or the package is absent.
    void applyPlaceholder(ISkeleton* skeleton, const std::string& name, const std::string& variant,
        const std::vector<std::string>& options);
    const std::shared_ptr<IFrameTimeStatistics>& frameStats() const { return _frameStats; }
    const std::shared_ptr<IDispatcher>& mainDispatcher() const { return _mainDispatcher; }

private:
    void finishLoad(Petition request, ISkeleton* skeleton, const std::shared_ptr<BaseSkeletonData>& data);

    std::shared_ptr<ISkeletonPackages> _packages;
    std::shared_ptr<IDispatcher> _mainDispatcher;
    std::shared_ptr<IDispatcher> _workerDispatcher;
    std::shared_ptr<Scheduler> _scheduler;
    std::shared_ptr<IFrameTimeStatistics> _frameStats;
    std::vector<Petition> _requests;
    std::function<std::string(const std::string&, const std::string&)> _pathHook;
    std::function<kiln::Node*()> _placeholderFactory;
    bool _alwaysPlaceholder = true;
    float _defaultTimeScale = 1.f;
    float _defaultScale = 1.f;
    bool _defaultUpdateOnlyWhenVisible = true;
    std::vector<std::pair<std::set<std::string>, std::string>> _suffixRules;
    std::string _packageFolder;
    std::string _suffix1;
    std::string _suffix2;
    std::string _suffix3;
    int _downloadPriority = 1;
};

} // namespace ostrel
