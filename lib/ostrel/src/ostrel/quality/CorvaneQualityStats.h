#pragma once

#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/quality/QualityStatsSender.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

class IDispatcher;
class QualityStatsHttpClient;
class Scheduler;

// The client's field measurements: the HTTP statistics of the watched clients, frame
// times, the time from launch to the first map and the size of the cache folders, sent
// as one report by the sender each time the application enters the background (never
// two at once). Signals, frames and the reporting flag belong to the main thread; the
// report is built and posted on the work dispatcher.
class CorvaneQualityStats : public Service, public std::enable_shared_from_this<CorvaneQualityStats> {
public:
    static constexpr const char* kUpdateKey = "quality_stats_schedule_update";

    CorvaneQualityStats() = default;
    ~CorvaneQualityStats() override;

    // Keeps the services, connects the launch, background and map-shown signals and
    // registers the per-frame update.
    void init(std::unique_ptr<IQualityStatsSender> sender, std::shared_ptr<Scheduler> scheduler,
        std::shared_ptr<IDispatcher> workDispatcher);
    void addWatchedClient(std::shared_ptr<QualityStatsHttpClient> client);
    // The folders whose size is reported (the cache folders).
    void setCacheDirectories(std::vector<std::string> directories)
    {
        cacheDirectories = std::move(directories);
    }

    void onLaunched();
    void onGameStarted();
    // Starts a report unless one is running. Returns whether it did.
    bool onBackground();
    // One frame of `dt` seconds.
    void addFrame(float dt);

    // The record a report would carry now (HTTP statistics copied).
    QualityStatsRecord makeRecord() const;
    bool isReporting() const { return reporting.load(); }
    double getTimeToMap() const { return timeToMap; }
    IQualityStatsSender* getSender() const { return sender.get(); }

    // The size of every file below the folders (missing folders count 0).
    static int64_t folderSize(const std::vector<std::string>& directories);

protected:
    void onShutdown() override;

private:
    std::unique_ptr<IQualityStatsSender> sender;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<IDispatcher> workDispatcher;
    std::vector<std::shared_ptr<QualityStatsHttpClient>> watched;
    std::vector<std::string> cacheDirectories;
    PetitionRegistry registry;
    ScopedSignalConnection launchedConnection;
    ScopedSignalConnection backgroundConnection;
    ScopedSignalConnection gameStartedConnection;
    std::chrono::steady_clock::time_point launchedAt = std::chrono::steady_clock::now();
    double timeToMap = 0;
    // Set once "time_to_map" went out in a report.
    bool timeToMapSent = false;
    float frameTimeSum = 0;
    float frameSquareSum = 0;
    uint32_t frames = 0;
    std::atomic<bool> reporting { false };
};

} // namespace ostrel
