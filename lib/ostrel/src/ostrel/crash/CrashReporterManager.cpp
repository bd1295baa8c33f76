#include "ostrel/crash/CrashReporterManager.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/platform/IGPUInfo.h"
#include "ostrel/platform/IMemoryInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/platform/IStorageInfo.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace ostrel {

CrashReporterManager::CrashReporterManager(std::unique_ptr<ICrashReporter> reporter_,
    std::shared_ptr<IDeviceInfo> deviceInfo_, std::shared_ptr<IDispatcher> workDispatcher_,
    std::unique_ptr<ICrashNotifier> notifier_, Providers providers_)
    : reporter(std::move(reporter_))
    , deviceInfo(std::move(deviceInfo_))
    , workDispatcher(std::move(workDispatcher_))
    , notifier(std::move(notifier_))
    , providers(std::move(providers_))
{
}

CrashReporterManager::~CrashReporterManager()
{
    shutdown();
}

void CrashReporterManager::init(std::shared_ptr<Scheduler> scheduler_)
{
    scheduler = std::move(scheduler_);
    if (scheduler)
        scheduler->scheduleForever([this](float) { updateCustomKeys(); }, this, "update", 10.0f);
    launchConnection = applicationDidFinishLaunchingSignal.connect([this] { onAppDidFinishLaunching(); }, 0);
    backgroundConnection
        = applicationDidEnterBackgroundSignal.connect([this] { onAppDidEnterBackground(); }, 0);
    foregroundConnection
        = applicationWillEnterForegroundSignal.connect([this] { onAppWillEnterForeground(); }, 0);
    terminateConnection = applicationWillTerminateSignal.connect([this] { onAppWillTerminate(); }, 0);
    memoryWarningConnection = applicationMemoryWarningSignal.connect([this] { onMemoryWarning(); }, 0);
}

void CrashReporterManager::leaveBreadcrumb(
    const char* text, size_t length, const char* extra, size_t extraLength)
{
    if (reporter)
        reporter->leaveBreadcrumb(text, length, extra, extraLength);
}

void CrashReporterManager::leaveBreadcrumb(const std::string& text)
{
    leaveBreadcrumb(text.c_str(), text.size(), "", 0);
}

void CrashReporterManager::setCustomKey(const std::string& key, const std::string& value)
{
    if (reporter)
        reporter->setCustomKey(key.c_str(), key.size(), CrashKeyValue::ofText(value));
}

void CrashReporterManager::setCustomKey(const std::string& key, int32_t value)
{
    if (reporter)
        reporter->setCustomKey(key.c_str(), key.size(), CrashKeyValue::ofInt32(value));
}

void CrashReporterManager::setCustomKey(const std::string& key, float value)
{
    if (reporter)
        reporter->setCustomKey(key.c_str(), key.size(), CrashKeyValue::ofFloat(value));
}

void CrashReporterManager::setCustomKey(const std::string& key, int64_t value)
{
    if (reporter)
        reporter->setCustomKey(key.c_str(), key.size(), CrashKeyValue::ofInt64(value));
}

void CrashReporterManager::setCustomKey(const std::string& key, const char* value)
{
    setCustomKey(key, std::string(value ? value : ""));
}

void CrashReporterManager::onAppDidFinishLaunching()
{
    collectReports();
    leaveBreadcrumb("App did finish launching");
}

void CrashReporterManager::onAppDidEnterBackground()
{
    leaveBreadcrumb("App did enter background");
}

void CrashReporterManager::onAppWillEnterForeground()
{
    leaveBreadcrumb("App will enter foreground");
}

void CrashReporterManager::onAppWillTerminate()
{
    leaveBreadcrumb("App will destroy");
    active = false;
}

void CrashReporterManager::onMemoryWarning()
{
    leaveBreadcrumb("Memory warning");
}

std::string CrashReporterManager::connectionTypeName(int state)
{
    switch (state) {
    case 0:
        return "NotReachable";
    case 1:
        return "ReachableViaWiFi";
    case 2:
        return "ReachableViaWWAN";
    case 3:
        return "Unknown";
    default:
        return "";
    }
}

void CrashReporterManager::updateCustomKeys()
{
    if (!active || !deviceInfo)
        return;
    auto mib = [](uint64_t bytes) { return static_cast<int64_t>(bytes >> 20); };
    setCustomKey("ConnectionType", connectionTypeName(deviceInfo->getNetworkInfo().getReachability()));
    setCustomKey("TotalStorage", mib(deviceInfo->getStorageInfo().getTotalSpace()));
    setCustomKey("UsedStorage", mib(deviceInfo->getStorageInfo().getUsedSpace()));
    setCustomKey("TotalRAM", mib(deviceInfo->getMemoryInfo().getTotalMemory()));
    setCustomKey("UsedRAM", mib(deviceInfo->getMemoryInfo().getUsedMemory()));
    setCustomKey("TextureCompression", deviceInfo->getGPUInfo().getTextureCompression());
    setCustomKey("ContentScaleFactor", providers.contentScale ? providers.contentScale() : 1.0f);
    setCustomKey("PlayerLevel", providers.playerLevel ? providers.playerLevel() : int32_t { 0 });
    setCustomKey("UserLanguage", CorvaneLocalization::getLanguage());
    setCustomKey("PayerCategory", providers.payerCategory ? providers.payerCategory() : std::string());
    if (providers.socialLoggedIn)
        setCustomKey("Facebook", providers.socialLoggedIn() ? "Connected" : "Not Connected");
}

std::optional<CrashReportEntry> CrashReporterManager::readCrashReport(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] != '{')
        return std::nullopt;
    AttrDictionary document;
    JsonAttrParser parser;
    if (!parser.parse(text, document))
        return std::nullopt;
    const Attr& time = document.get("crash_time");
    if (time.getType() != AttrType::Value)
        return std::nullopt;
    const int32_t kind = time.asValue().getValueType();
    if (kind != AttrValueType::Int && kind != AttrValueType::Long)
        return std::nullopt;
    CrashReportEntry entry;
    entry.path = path;
    entry.crashTime = time.asValue().toLong();
    entry.fields = document.toStringMap();
    return entry;
}

void CrashReporterManager::collectReports()
{
    if (isShutdown() || !workDispatcher)
        return;
    Petition task = requests.create();
    // Marked running before the manager is touched, so a shutdown that cancels it waits
    // for the task to end instead of destroying the manager under it.
    workDispatcher->dispatch([this, task]() mutable {
        task.markRunning();
        if (task.isOver())
            return;
        collectNow(task);
        task.finish();
    });
}

void CrashReporterManager::collectNow(Petition task)
{
    const std::string folder = reporter ? reporter->reportsDirectory() : std::string();
    if (folder.empty())
        return;
    std::vector<CrashReportEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        auto entry = readCrashReport(it->path().string());
        if (entry) {
            entries.push_back(std::move(*entry));
        } else {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const CrashReportEntry& a, const CrashReportEntry& b) {
        return a.crashTime != b.crashTime ? a.crashTime > b.crashTime : a.path < b.path;
    });
    for (size_t i = kMaxReports; i < entries.size(); ++i) {
        std::error_code ignored;
        fs::remove(entries[i].path, ignored);
    }
    if (entries.size() > kMaxReports)
        entries.resize(kMaxReports);
    if (!notifier)
        return;
    for (const auto& entry : entries) {
        if (task.isOver())
            break;
        Petition sending = requests.create();
        const std::string path = entry.path;
        sending.setChild(notifier->report(entry, [path] {
            std::error_code ignored;
            fs::remove(path, ignored);
        }));
    }
}

void CrashReporterManager::onShutdown()
{
    if (scheduler)
        scheduler->unschedule(this, "update");
    requests.cancelAll(true);
}

} // namespace ostrel
