#include "ostrel/quality/CorvaneQualityStats.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/net/QualityStatsHttpClient.h"
#include "ostrel/signal/GlobalSignals.h"

#include <filesystem>
#include <system_error>

namespace ostrel {

CorvaneQualityStats::~CorvaneQualityStats()
{
    shutdown();
}

void CorvaneQualityStats::init(std::unique_ptr<IQualityStatsSender> sender_,
    std::shared_ptr<Scheduler> scheduler_, std::shared_ptr<IDispatcher> workDispatcher_)
{
    sender = std::move(sender_);
    scheduler = std::move(scheduler_);
    workDispatcher = std::move(workDispatcher_);
    frameTimeSum = frameSquareSum = 0;
    frames = 0;
    launchedConnection = applicationDidFinishLaunchingSignal.connect([this] { onLaunched(); }, 0);
    backgroundConnection = applicationDidEnterBackgroundSignal.connect([this] { onBackground(); }, 100);
    gameStartedConnection = gameStartedSignal.connect([this] { onGameStarted(); }, 0);
    if (scheduler)
        scheduler->scheduleEveryFrame([this](float dt) { addFrame(dt); }, this, kUpdateKey);
}

void CorvaneQualityStats::addWatchedClient(std::shared_ptr<QualityStatsHttpClient> client)
{
    if (client)
        watched.push_back(std::move(client));
}

void CorvaneQualityStats::onLaunched()
{
    launchedAt = std::chrono::steady_clock::now();
}

void CorvaneQualityStats::onGameStarted()
{
    timeToMap = std::chrono::duration<double>(std::chrono::steady_clock::now() - launchedAt).count();
    gameStartedConnection.disconnect();
}

void CorvaneQualityStats::addFrame(float dt)
{
    frameTimeSum += dt;
    frames += 1;
    const float deviation = dt - frameTimeSum / static_cast<float>(frames);
    frameSquareSum += deviation * deviation;
}

QualityStatsRecord CorvaneQualityStats::makeRecord() const
{
    QualityStatsRecord record;
    for (const auto& client : watched)
        record.http.push_back(client->copyStats());
    record.timeToMap = timeToMapSent ? 0.0 : timeToMap;
    record.frameTimeSum = frameTimeSum;
    record.frameSquareSum = frameSquareSum;
    record.frames = frames;
    return record;
}

int64_t CorvaneQualityStats::folderSize(const std::vector<std::string>& directories)
{
    namespace fs = std::filesystem;
    int64_t total = 0;
    for (const auto& directory : directories) {
        std::error_code error;
        fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code sizeError;
            if (it->is_regular_file(sizeError)) {
                const auto size = it->file_size(sizeError);
                if (!sizeError)
                    total += static_cast<int64_t>(size);
            }
        }
    }
    return total;
}

bool CorvaneQualityStats::onBackground()
{
    if (isShutdown() || !sender || !workDispatcher)
        return false;
    bool expected = false;
    if (!reporting.compare_exchange_strong(expected, true))
        return false;
    QualityStatsRecord record = makeRecord();
    if (record.timeToMap > 0)
        timeToMapSent = true;
    Petition petition = registry.create();
    petition.markRunning();
    std::weak_ptr<CorvaneQualityStats> weak = weak_from_this();
    petition.setChild(workDispatcher->dispatch(
        [weak, petition, record = std::move(record), directories = cacheDirectories]() mutable {
            auto self = weak.lock();
            if (!self || !petition.isPending())
                return;
            record.cacheSize = folderSize(directories);
            auto finish = [weak, petition]() mutable {
                if (auto owner = weak.lock())
                    owner->reporting = false;
                petition.finish();
            };
            Petition sent = self->sender->send(record, [finish](const HttpResponse&) mutable { finish(); });
            // Nothing was sent (the report could not be written, or the sender is shut down).
            if (!sent.getData() || sent.isOver())
                finish();
        }));
    return true;
}

void CorvaneQualityStats::onShutdown()
{
    launchedConnection.disconnect();
    backgroundConnection.disconnect();
    gameStartedConnection.disconnect();
    if (scheduler)
        scheduler->unschedule(this, kUpdateKey);
    registry.cancelAll(false);
    if (sender)
        sender->shutdown();
}

} // namespace ostrel
