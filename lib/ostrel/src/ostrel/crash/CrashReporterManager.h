#pragma once

#include "ostrel/crash/ICrashNotifier.h"
#include "ostrel/crash/ICrashReporter.h"
#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

class IDeviceInfo;
class Scheduler;

// Keeps the crash trail: a breadcrumb per lifecycle event (and for game actions),
// custom keys describing device and player refreshed every 10 s, and, at launch, the
// hand-over of the newest crash reports of earlier runs to the crash notifier.
// Threads: breadcrumbs, keys and lifecycle handlers on the main thread; the report
// collection runs on the work dispatcher under a petition of this manager.
class CrashReporterManager : public BaseService<CrashReporterManager>, public Service {
public:
    // At most this many reports are sent per launch; older ones are deleted.
    static constexpr size_t kMaxReports = 10;

    // Value providers the application installs (player level, payer category, content
    // scale, social login state). An empty social provider means the social-network
    // service is off and "Facebook" is never set.
    struct Providers {
        std::function<int32_t()> playerLevel;
        std::function<std::string()> payerCategory;
        std::function<float()> contentScale;
        std::function<bool()> socialLoggedIn;
    };

    CrashReporterManager(std::unique_ptr<ICrashReporter> reporter, std::shared_ptr<IDeviceInfo> deviceInfo,
        std::shared_ptr<IDispatcher> workDispatcher, std::unique_ptr<ICrashNotifier> notifier,
        Providers providers);
    ~CrashReporterManager() override;

    // Schedules the custom-key update under "update" every 10 s and connects the
    // lifecycle breadcrumbs to the application's signals.
    void init(std::shared_ptr<Scheduler> scheduler);

    void leaveBreadcrumb(const char* text, size_t length, const char* extra, size_t extraLength);
    void leaveBreadcrumb(const std::string& text);
    void setCustomKey(const std::string& key, const std::string& value);
    void setCustomKey(const std::string& key, int32_t value);
    void setCustomKey(const std::string& key, float value);
    void setCustomKey(const std::string& key, int64_t value);
    void setCustomKey(const std::string& key, const char* value);

    void onAppDidFinishLaunching();
    void onAppDidEnterBackground();
    void onAppWillEnterForeground();
    void onAppWillTerminate();
    void onMemoryWarning();

    void updateCustomKeys();
    // Reads the reports folder on the work dispatcher and sends the newest reports.
    void collectReports();
    bool isActive() const { return active; }

    // Reads one report file: a JSON object with a whole "crash_time" member. Nothing for
    // a file that is not a report.
    static std::optional<CrashReportEntry> readCrashReport(const std::string& path);
    // "NotReachable", "ReachableViaWiFi", "ReachableViaWWAN", "Unknown", else "".
    static std::string connectionTypeName(int state);

protected:
    void onShutdown() override;

private:
    void collectNow(Petition task);

    std::atomic<bool> active { true };
    std::unique_ptr<ICrashReporter> reporter;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IDispatcher> workDispatcher;
    std::shared_ptr<Scheduler> scheduler;
    std::unique_ptr<ICrashNotifier> notifier;
    Providers providers;
    PetitionRegistry requests;
    ScopedSignalConnection launchConnection;
    ScopedSignalConnection backgroundConnection;
    ScopedSignalConnection foregroundConnection;
    ScopedSignalConnection terminateConnection;
    ScopedSignalConnection memoryWarningConnection;
};

} // namespace ostrel
