#pragma once

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

class IUserDefaults;
class Scheduler;

// Remembers when each downloaded file was last used and deletes files not used for
// maxAge seconds, at most once per cleanInterval. File names matching keepPattern and
// the save file "agingCache.json" are never deleted, and only folders inside the
// application's own folders are ever cleaned.
// With saveEvery > 0, every saveEvery touches schedule one save, run by the scheduler
// saveDelay seconds later (at most one is waiting at a time).
// Threads: touch from any thread (the mutex guards the times); configure, checkClean
// and clean on the main thread; save on any thread.
class AssetAgingCacheManager : public BaseService<AssetAgingCacheManager>,
                               public std::enable_shared_from_this<AssetAgingCacheManager>,
                               public Service {
public:
    struct Configuration {
        bool enabled = false;
        int64_t maxAge = 0;
        int64_t cleanInterval = 0;
        std::string keepPattern;
        int saveEvery = 0;
        int64_t saveDelay = 0;
    };
    static constexpr const char* kSaveFileName = "agingCache.json";
    static constexpr const char* kLastExecutionKey = "ostrel_aging_cache_game_last_execution";
    static constexpr const char* kLastClearKey = "ostrel_aging_cache_last_clear";
    static constexpr const char* kSaveTriggerKey = "agingCacheSaveTrigger";

    // `directories` are the watched folders (the first holds the save file); `allowedRoots`
    // are the folders they must lie in (the application's data and cache folders when
    // empty). `clock` gives seconds since 1970.
    AssetAgingCacheManager(std::shared_ptr<IDispatcher> workDispatcher,
        std::shared_ptr<IUserDefaults> defaults, std::vector<std::string> directories,
        std::function<int64_t()> clock, std::vector<std::string> allowedRoots = {});
    ~AssetAgingCacheManager() override;

    // The scheduler that runs the scheduled saves; the process-wide one when none is set.
    void setScheduler(std::shared_ptr<Scheduler> scheduler_) { scheduler = std::move(scheduler_); }
    void configure(const Configuration& configuration);
    void touch(const std::string& fileName);
    // True when a clean ran.
    bool checkClean();
    void clean();
    bool save();
    // Saves on the work dispatcher; runs when the application enters the background.
    void onAppBackground();

    int getPurged() const { return purged; }
    std::map<std::string, int64_t> getLastUse();
    const std::string& getSaveFile() const { return saveFile; }

protected:
    void onShutdown() override;

private:
    bool isCleanable(const std::string& directory) const;
    void scheduleSave();

    std::atomic<int> purged { 0 };
    int touchesSinceSave = 0;
    Configuration configuration;
    std::map<std::string, int64_t> lastUse;
    std::string saveFile;
    std::vector<std::string> directories;
    std::vector<std::string> allowedRoots;
    std::shared_ptr<IDispatcher> workDispatcher;
    std::shared_ptr<IUserDefaults> defaults;
    std::shared_ptr<Scheduler> scheduler;
    std::atomic<bool> saveScheduled { false };
    std::function<int64_t()> clock;
    PetitionRegistry requests;
    std::mutex mutex;
    // Last member: disconnected first when the manager goes away.
    ScopedSignalConnection backgroundConnection;
};

} // namespace ostrel
