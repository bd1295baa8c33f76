#include "ostrel/assets/AssetAgingCacheManager.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrLong.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"
#include "ostrel/util/PathUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
// libstdc++'s regex compiler trips a false -Wmaybe-uninitialized in optimised
// sanitizer builds (GCC 12).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace fs = std::filesystem;

namespace ostrel {

namespace {

// The folder with "." and ".." resolved and no trailing separator.
std::string normalFolder(const std::string& folder)
{
    std::string text = fs::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

AssetAgingCacheManager::AssetAgingCacheManager(std::shared_ptr<IDispatcher> workDispatcher_,
    std::shared_ptr<IUserDefaults> defaults_, std::vector<std::string> directories_,
    std::function<int64_t()> clock_, std::vector<std::string> allowedRoots_)
    : directories(std::move(directories_))
    , allowedRoots(std::move(allowedRoots_))
    , workDispatcher(std::move(workDispatcher_))
    , defaults(std::move(defaults_))
    , clock(std::move(clock_))
{
    if (allowedRoots.empty()) {
        const AppDirectories folders = appDirectories();
        allowedRoots = { folders.localData, folders.cache };
    }
    if (!directories.empty())
        saveFile = (fs::path(directories.front()) / kSaveFileName).string();
    backgroundConnection = applicationDidEnterBackgroundSignal.connect([this] { onAppBackground(); }, 0);
}

AssetAgingCacheManager::~AssetAgingCacheManager()
{
    shutdown();
}

bool AssetAgingCacheManager::isCleanable(const std::string& directory) const
{
    if (directory.empty() || !fs::path(directory).is_absolute())
        return false;
    const std::string folder = normalFolder(directory);
    for (const auto& root : allowedRoots) {
        if (root.empty() || !fs::path(root).is_absolute())
            continue;
        const std::string base = normalFolder(root);
        if (base != "/" && (folder == base || folder.rfind(base + "/", 0) == 0))
            return true;
    }
    return false;
}

void AssetAgingCacheManager::configure(const Configuration& configuration_)
{
    purged = 0;
    std::lock_guard<std::mutex> lock(mutex);
    configuration = configuration_;
    if (!configuration.enabled)
        return;
    const int64_t now = clock();
    for (const auto& directory : directories) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file())
                lastUse[it->path().filename().string()] = now;
        }
    }
    std::ifstream in(saveFile, std::ios::binary);
    if (!in)
        return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AttrDictionary saved;
    JsonAttrParser parser;
    if (!parser.parse(text, saved)) {
        OSTREL_LOG_WARNING("Aging cache times unreadable: %s", parser.getError().c_str());
        return;
    }
    for (const auto& [name, value] : saved) {
        const auto known = lastUse.find(name);
        if (known == lastUse.end() || !value || value->getType() != AttrType::Value)
            continue;
        const int32_t kind = value->asValue().getValueType();
        if (kind == AttrValueType::Int || kind == AttrValueType::Long)
            known->second = value->asValue().toLong();
    }
}

void AssetAgingCacheManager::touch(const std::string& fileName)
{
    bool saveDue = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!configuration.enabled)
            return;
        lastUse[fileName] = clock();
        if (configuration.saveEvery > 0 && ++touchesSinceSave >= configuration.saveEvery) {
            touchesSinceSave = 0;
            saveDue = true;
        }
    }
    if (saveDue)
        scheduleSave();
}

void AssetAgingCacheManager::scheduleSave()
{
    if (isShutdown())
        return;
    std::shared_ptr<Scheduler> runner = scheduler ? scheduler : Scheduler::global();
    if (!runner || saveScheduled.exchange(true))
        return;
    int64_t delay = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        delay = configuration.saveDelay;
    }
    std::weak_ptr<AssetAgingCacheManager> weak = weak_from_this();
    runner->scheduleCallback(
        [weak] {
            if (auto self = weak.lock()) {
                self->saveScheduled = false;
                if (!self->isShutdown())
                    self->save();
            }
        },
        this, kSaveTriggerKey, static_cast<float>(delay > 0 ? delay : 0), 1);
}

std::map<std::string, int64_t> AssetAgingCacheManager::getLastUse()
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastUse;
}

bool AssetAgingCacheManager::checkClean()
{
    if (!configuration.enabled || !defaults)
        return false;
    const int64_t now = clock();
    bool cleaned = false;
    const int64_t last = defaults->getInt64(kLastClearKey, 0);
    if (last + configuration.cleanInterval < now) {
        defaults->setInt64(kLastClearKey, now);
        defaults->flush();
        clean();
        cleaned = true;
    }
    defaults->setInt64(kLastExecutionKey, now);
    defaults->flush();
    return cleaned;
}

void AssetAgingCacheManager::clean()
{
    if (!configuration.enabled || !defaults)
        return;
    purged = 0;
    std::regex keep;
    const bool hasPattern = !configuration.keepPattern.empty();
    if (hasPattern) {
        try {
            keep = std::regex(configuration.keepPattern);
        } catch (const std::regex_error&) {
            // Without a valid keep rule nothing can be told apart: delete nothing.
            OSTREL_LOG_WARNING("Aging cache keep pattern is not a valid expression; not cleaning");
            return;
        }
    }
    const int64_t limit = defaults->getInt64(kLastExecutionKey, 0) - configuration.maxAge;
    for (const auto& directory : directories) {
        if (!isCleanable(directory)) {
            OSTREL_LOG_WARNING("Aging cache refuses to clean a folder outside the application's folders");
            continue;
        }
        std::vector<fs::path> doomed;
        std::error_code error;
        for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file())
                continue;
            const std::string name = it->path().filename().string();
            if (name == kSaveFileName)
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            const auto known = lastUse.find(name);
            if (known == lastUse.end() || known->second > limit)
                continue;
            if (hasPattern && std::regex_search(name, keep))
                continue;
            lastUse.erase(known);
            doomed.push_back(it->path());
        }
        for (const auto& path : doomed) {
            std::error_code ignored;
            if (fs::remove(path, ignored))
                ++purged;
        }
    }
}

bool AssetAgingCacheManager::save()
{
    if (saveFile.empty())
        return false;
    AttrDictionary document;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [name, time] : lastUse)
            document.set(name, new AttrLong(time));
    }
    std::string text;
    JsonAttrSerializer serializer;
    if (!serializer.serialize(document, text))
        return false;
    return writeDownloadedFile(text.data(), text.size(), saveFile);
}

void AssetAgingCacheManager::onAppBackground()
{
    if (!configuration.enabled || !workDispatcher || isShutdown())
        return;
    Petition petition = requests.create();
    std::weak_ptr<AssetAgingCacheManager> weak = weak_from_this();
    workDispatcher->dispatch([weak, petition]() mutable {
        if (auto self = weak.lock(); self && !petition.isOver())
            self->save();
        petition.finish();
    });
}

void AssetAgingCacheManager::onShutdown()
{
    requests.cancelAll(false);
    std::shared_ptr<Scheduler> runner = scheduler ? scheduler : Scheduler::global();
    if (runner)
        runner->unschedule(this, kSaveTriggerKey);
}

} // namespace ostrel
