#include "ostrel/skeleton/ISkeletonLoader.h"

#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/skeleton/ISkeletonPackages.h"

#include <algorithm>

namespace ostrel {

ISkeletonLoader::ISkeletonLoader(std::shared_ptr<ISkeletonPackages> packages,
    std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workerDispatcher,
    std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IFrameTimeStatistics> frameStats)
    : _packages(std::move(packages))
    , _mainDispatcher(std::move(mainDispatcher))
    , _workerDispatcher(std::move(workerDispatcher))
    , _scheduler(std::move(scheduler))
    , _frameStats(std::move(frameStats))
{
    if (_scheduler) {
        _scheduler->unschedule(this, kCleanScheduleKey);
        _scheduler->scheduleForever([this](float) { purgeStale(); }, this, kCleanScheduleKey, kCleanInterval);
    }
}

ISkeletonLoader::~ISkeletonLoader()
{
    if (_scheduler)
        _scheduler->unschedule(this, kCleanScheduleKey);
    for (auto& request : _requests)
        request.cancel();
}

ISkeleton* ISkeletonLoader::createSkeleton(const std::string& name, const std::string& variant,
    const std::vector<std::string>& options, ISkeleton::LoadedCallback onLoaded,
    ISkeleton::FailedCallback onLoadFailed)
{
    return createSkeleton(name, variant, options, nullptr, std::move(onLoaded), std::move(onLoadFailed));
}

std::string ISkeletonLoader::resourceKey(const std::string& name, const std::string& variant) const
{
    std::string key = variant.empty() ? name : variant + "_" + name;
    for (const std::string* suffix : { &_suffix1, &_suffix2, &_suffix3 }) {
        if (!suffix->empty())
            key += "_" + *suffix;
    }
    return key;
}

std::string ISkeletonLoader::resourceKey(
    const std::string& name, const std::string& variant, const std::vector<std::string>& options) const
{
    std::string key = resourceKey(name, variant);
    if (options.empty())
        return key;
    for (const auto& rule : _suffixRules) {
        const auto& set = rule.first;
        const auto& suffix = rule.second;
        const bool all = std::all_of(
            options.begin(), options.end(), [&set](const std::string& o) { return set.count(o); });
        if (all)
            return key + "_" + suffix;
    }
    return key;
}

std::string ISkeletonLoader::packageName(const std::string& name, const std::string& variant) const
{
    return resourceKey(name, variant) + ".zip";
}

std::string ISkeletonLoader::resourcePath(const std::string& name, const std::string& variant) const
{
    if (_pathHook)
        return _pathHook(name, variant);
    const std::string package = packageName(name, variant);
    return _packageFolder.empty() ? package : _packageFolder + "/" + package;
}

uint32_t ISkeletonLoader::dataId(const std::string& key, const std::vector<std::string>& options)
{
    uint32_t hash = kiln::extension::skeleton::hashName(key);
    for (const auto& option : options)
        hash = kiln::extension::skeleton::stringHash(option, hash);
    return hash;
}

void ISkeletonLoader::setPlaceholderFactory(std::function<kiln::Node*()> factory, bool always)
{
    _placeholderFactory = std::move(factory);
    _alwaysPlaceholder = always;
}

void ISkeletonLoader::addSuffixRule(std::set<std::string> options, std::string suffix)
{
    _suffixRules.emplace_back(std::move(options), std::move(suffix));
}

void ISkeletonLoader::applyPlaceholder(ISkeleton* skeleton, const std::string& name,
    const std::string& variant, const std::vector<std::string>& options)
{
    if (!_placeholderFactory || !skeleton || skeleton->isRuntimeReady())
        return;
    const bool show = _alwaysPlaceholder || !isCached(name, variant, options)
        || !(_packages && _packages->isPresent(resourcePath(name, variant)));
    if (!show)
        return;
    if (kiln::Node* placeholder = _placeholderFactory())
        skeleton->setPlaceholder(placeholder);
}

Petition ISkeletonLoader::requestData(ISkeleton* skeleton, const std::string& name,
    const std::string& variant, const std::vector<std::string>& options)
{
    Petition request;
    _requests.erase(
        std::remove_if(_requests.begin(), _requests.end(), [](const Petition& p) { return p.isOver(); }),
        _requests.end());
    _requests.push_back(request);
    const std::string path = resourcePath(name, variant);
    _mainDispatcher->dispatch([this, request, skeleton, name, variant, options, path]() mutable {
        if (!request.isPending())
            return;
        if (isCached(name, variant, options)) {
            finishLoad(request, skeleton, loadData(name, variant, options));
            return;
        }
        auto onPackage = [this, request, skeleton, name, variant, options](bool ok) mutable {
            if (!request.isPending())
                return;
            if (!ok) {
                finishLoad(request, skeleton, nullptr);
                return;
            }
            _workerDispatcher->dispatch([this, request, skeleton, name, variant, options]() mutable {
                if (!request.isPending())
                    return;
                std::shared_ptr<BaseSkeletonData> data = loadData(name, variant, options);
                _mainDispatcher->dispatch([this, request, skeleton, data]() mutable {
                    if (!request.isPending())
                        return;
                    if (!data) {
                        finishLoad(request, skeleton, nullptr);
                        return;
                    }
                    prepare(request, data, [this, request, skeleton, data]() mutable {
                        if (request.isPending())
                            finishLoad(request, skeleton, data);
                    });
                });
            });
        };
        if (!_packages) {
            onPackage(false);
            return;
        }
        // The fetch is not made the request's child: a finished child would finish the
        // request before its data is loaded. A package may serve several skeletons, so one
        // that goes away does not cancel it; the loader cancels it when destroyed.
        _requests.push_back(_packages->fetch(path, _downloadPriority, std::move(onPackage)));
    });
    return request;
}

void ISkeletonLoader::finishLoad(
    Petition request, ISkeleton* skeleton, const std::shared_ptr<BaseSkeletonData>& data)
{
    kiln::Node* runtime = data ? createRuntime(data) : nullptr;
    request.finish();
    if (runtime)
        skeleton->onRuntimeReady(runtime);
    else
        skeleton->onLoadFailed();
}

} // namespace ostrel
