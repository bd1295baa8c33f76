#pragma once

#include "kiln/base/Value.h"
#include "ostrel/skeleton/ISkeletonLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {
class __Dictionary;
}

namespace ostrel::skeleton {
class FlashAtlasInfo;
class FlashContainerBezierCurve;
class FlashPackAnimationsData;
class FlashParserAnimationBin;
class FlashXMLAtlasParser;
} // namespace ostrel::skeleton

namespace ostrel::skeleton::adapter {

// The data of one Flash skeleton: its atlas and its animation store (both shared with
// the loader's caches), and for property-list atlases the list for the sprite frames.
class FlashSkeletonData : public BaseSkeletonData {
public:
    ~FlashSkeletonData() override;
    void setAtlas(FlashAtlasInfo* atlas);
    void setStore(FlashPackAnimationsData* store);

    FlashAtlasInfo* atlas = nullptr;
    FlashPackAnimationsData* store = nullptr;
    std::string key;
    std::string plistPath;
    kiln::ValueMap plistDictionary;
    bool fromPlist = false;
};

// Loads Flash skeletons: the atlas (resource key + ".xml", or ".plist") and the animation
// pack (key + ".bin", the animations named in the options). Atlases are cached by key
// and stores by data id; a purge drops those only the caches still hold. Loading runs on
// worker threads under atlasLock then dataLock; textures and runtimes are made on the
// main thread.
class FlashSkeletonLoader : public ISkeletonLoader {
public:
    FlashSkeletonLoader(std::shared_ptr<ISkeletonPackages> packages,
        std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workerDispatcher,
        std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IFrameTimeStatistics> frameStats);
    ~FlashSkeletonLoader() override;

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

    // 0: XML atlas first, then the property list; 1: the other way round.
    void setPreferPlist(int prefer) { _preferPlist = prefer; }
    size_t cachedAtlasCount();
    size_t cachedDataCount();

private:
    bool loadAtlas(const std::string& key, FlashSkeletonData& data);
    bool loadAnimations(
        const std::string& key, const std::vector<std::string>& options, FlashSkeletonData& data);

    std::shared_ptr<FlashContainerBezierCurve> _curveRegistry;
    std::unique_ptr<FlashXMLAtlasParser> _xmlAtlasParser;
    std::unique_ptr<FlashParserAnimationBin> _animationParser;
    std::mutex _atlasLock;
    kiln::__Dictionary* _atlases = nullptr;
    std::mutex _dataLock;
    std::map<uint32_t, FlashPackAnimationsData*> _loadedData;
    int _preferPlist = 0;
};

} // namespace ostrel::skeleton::adapter
