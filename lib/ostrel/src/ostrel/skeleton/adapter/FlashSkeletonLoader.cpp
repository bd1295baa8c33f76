#include "ostrel/skeleton/adapter/FlashSkeletonLoader.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashParserAnimationBin.h"
#include "ostrel/skeleton/FlashPlistAtlasReader.h"
#include "ostrel/skeleton/FlashSkeleton.h"
#include "ostrel/skeleton/FlashXMLAtlasParser.h"
#include "ostrel/skeleton/adapter/FlashSkeleton.h"

namespace ostrel::skeleton::adapter {

FlashSkeletonData::~FlashSkeletonData()
{
    setAtlas(nullptr);
    setStore(nullptr);
}

// Explicit retain and release: data is filled on worker threads, where nothing may be
// autoreleased.
void FlashSkeletonData::setAtlas(FlashAtlasInfo* value)
{
    if (value)
        value->retain();
    if (atlas)
        atlas->release();
    atlas = value;
}

void FlashSkeletonData::setStore(FlashPackAnimationsData* value)
{
    if (value)
        value->retain();
    if (store)
        store->release();
    store = value;
}

FlashSkeletonLoader::FlashSkeletonLoader(std::shared_ptr<ISkeletonPackages> packages,
    std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workerDispatcher,
    std::shared_ptr<Scheduler> scheduler, std::shared_ptr<IFrameTimeStatistics> frameStats)
    : ISkeletonLoader(std::move(packages), std::move(mainDispatcher), std::move(workerDispatcher),
        std::move(scheduler), std::move(frameStats))
    , _curveRegistry(std::make_shared<FlashContainerBezierCurve>())
    , _xmlAtlasParser(std::make_unique<FlashXMLAtlasParser>())
    , _animationParser(std::make_unique<FlashParserAnimationBin>(_curveRegistry))
    , _atlases(new kiln::__Dictionary())
{
}

FlashSkeletonLoader::~FlashSkeletonLoader()
{
    {
        std::lock_guard<std::mutex> guard(_atlasLock);
        _atlases->release();
        _atlases = nullptr;
    }
    std::lock_guard<std::mutex> guard(_dataLock);
    _animationParser->setStore(nullptr);
    for (auto& [id, store] : _loadedData)
        store->release();
    _loadedData.clear();
}

ISkeleton* FlashSkeletonLoader::createSkeleton(const std::string& name, const std::string& variant,
    const std::vector<std::string>& options, ISkeletonDelegate* delegate, ISkeleton::LoadedCallback onLoaded,
    ISkeleton::FailedCallback onLoadFailed)
{
    FlashSkeleton* skeleton = FlashSkeleton::create();
    skeleton->init(this, name, variant, options, delegate, std::move(onLoaded), std::move(onLoadFailed));
    skeleton->setFrameStatistics(frameStats());
    skeleton->setUpdateOnlyWhenVisible(getDefaultUpdateOnlyWhenVisible());
    applyPlaceholder(skeleton, name, variant, options);
    return skeleton;
}

bool FlashSkeletonLoader::isCached(
    const std::string& name, const std::string& variant, const std::vector<std::string>& options)
{
    const std::string key = resourceKey(name, variant, options);
    {
        std::lock_guard<std::mutex> guard(_atlasLock);
        if (!_atlases || !_atlases->objectForKey(key))
            return false;
    }
    std::lock_guard<std::mutex> guard(_dataLock);
    return _loadedData.count(dataId(key, options)) != 0;
}

std::shared_ptr<BaseSkeletonData> FlashSkeletonLoader::loadData(
    const std::string& name, const std::string& variant, const std::vector<std::string>& options)
{
    auto data = std::make_shared<FlashSkeletonData>();
    data->key = resourceKey(name, variant, options);
    if (!loadAtlas(data->key, *data) || !loadAnimations(data->key, options, *data))
        return nullptr;
    return data;
}

bool FlashSkeletonLoader::loadAtlas(const std::string& key, FlashSkeletonData& data)
{
    std::lock_guard<std::mutex> guard(_atlasLock);
    if (!_atlases)
        return false;
    if (auto* cached = dynamic_cast<FlashAtlasInfo*>(_atlases->objectForKey(key))) {
        data.setAtlas(cached);
        return true;
    }
    auto tryXml = [&] {
        if (!_xmlAtlasParser->parseFile(key + ".xml"))
            return false;
        FlashAtlasInfo* atlas = _xmlAtlasParser->getAtlasById(kiln::extension::skeleton::hashName(key));
        if (atlas) {
            _atlases->setObject(atlas, key);
            data.setAtlas(atlas);
        }
        _xmlAtlasParser->clear();
        return atlas != nullptr;
    };
    auto tryPlist = [&] {
        FlashPlistAtlasResult result = readFlashPlistAtlas(key + ".plist");
        if (!result.ok || !result.atlas)
            return false;
        _atlases->setObject(result.atlas, key);
        data.setAtlas(result.atlas);
        data.fromPlist = true;
        data.plistPath = result.plistPath;
        data.plistDictionary = std::move(result.dictionary);
        return true;
    };
    return _preferPlist == 1 ? (tryPlist() || tryXml()) : (tryXml() || tryPlist());
}

bool FlashSkeletonLoader::loadAnimations(
    const std::string& key, const std::vector<std::string>& options, FlashSkeletonData& data)
{
    std::lock_guard<std::mutex> guard(_dataLock);
    const uint32_t id = dataId(key, options);
    if (const auto found = _loadedData.find(id); found != _loadedData.end()) {
        data.setStore(found->second);
        return true;
    }
    auto* store = new FlashPackAnimationsData();
    _loadedData[id] = store;
    data.setStore(store);
    if (options.empty())
        return true;
    _animationParser->setAliases(data.atlas->getAliases());
    _animationParser->setStore(store);
    _animationParser->setRequested(options);
    const float atlasScale = data.atlas->getScaleFor(key);
    _animationParser->setInverseAtlasScale(atlasScale != 0.f ? 1.f / atlasScale : 1.f);
    const bool ok = _animationParser->parseFile(key + ".bin");
    _animationParser->setStore(nullptr);
    if (!ok)
        return false;
    _curveRegistry->resampleAll();
    std::weak_ptr<FlashContainerBezierCurve> curves = _curveRegistry;
    mainDispatcher()->dispatch([curves] {
        if (auto registry = curves.lock())
            registry->installAll();
    });
    return true;
}

void FlashSkeletonLoader::prepare(
    Petition&, const std::shared_ptr<BaseSkeletonData>& data, std::function<void()> done)
{
    auto* flash = dynamic_cast<FlashSkeletonData*>(data.get());
    if (!flash || !flash->atlas) {
        done();
        return;
    }
    flash->atlas->loadTextureAsync([done](kiln::Texture2D*) { done(); });
}

kiln::Node* FlashSkeletonLoader::createRuntime(const std::shared_ptr<BaseSkeletonData>& data)
{
    auto* flash = dynamic_cast<FlashSkeletonData*>(data.get());
    if (!flash || !flash->atlas || !flash->store)
        return nullptr;
    if (flash->fromPlist)
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(
            flash->plistDictionary, flash->atlas->getTexturePath());
    skeleton::FlashSkeleton* runtime
        = skeleton::FlashSkeleton::create(flash->atlas, flash->store, flash->key);
    if (runtime)
        runtime->setScale(getDefaultScale());
    return runtime;
}

void FlashSkeletonLoader::purgeStale()
{
    {
        std::lock_guard<std::mutex> guard(_atlasLock);
        if (_atlases) {
            for (const std::string& key : _atlases->allKeys()) {
                kiln::Ref* atlas = _atlases->objectForKey(key);
                if (atlas && atlas->getReferenceCount() == 1)
                    _atlases->removeObjectForKey(key);
            }
        }
    }
    std::lock_guard<std::mutex> guard(_dataLock);
    for (auto it = _loadedData.begin(); it != _loadedData.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _loadedData.erase(it);
        } else {
            ++it;
        }
    }
}

size_t FlashSkeletonLoader::cachedAtlasCount()
{
    std::lock_guard<std::mutex> guard(_atlasLock);
    return _atlases ? _atlases->count() : 0;
}

size_t FlashSkeletonLoader::cachedDataCount()
{
    std::lock_guard<std::mutex> guard(_dataLock);
    return _loadedData.size();
}

} // namespace ostrel::skeleton::adapter
