#include "ostrel/quality/QualityStatsSender.h"

#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/util/AttrDouble.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Random.h"

#include <cmath>

namespace ostrel {

void BaseQualityStatsSender::setup(
    std::shared_ptr<IDeviceInfo> deviceInfo_, std::shared_ptr<IHttpClient> httpClient_)
{
    deviceInfo = std::move(deviceInfo_);
    httpClient = std::move(httpClient_);
}

void BaseQualityStatsSender::onShutdown()
{
    httpClient.reset();
}

AttrDictionary* BaseQualityStatsSender::buildHttpSection(const std::vector<QualityHttpStats>& stats)
{
    QualityHttpStats total;
    for (const auto& client : stats) {
        for (const auto& [key, endpoint] : client) {
            QualityEndpointStats& sum = total[key];
            sum.downloadedKiB += endpoint.downloadedKiB;
            sum.speedKiB += endpoint.speedKiB;
            for (const auto& [status, entry] : endpoint.byStatus) {
                QualityStatusStats& into = sum.byStatus[status];
                into.calls += entry.calls;
                into.sizeKiB += entry.sizeKiB;
                into.speedKiB += entry.speedKiB;
                into.time += entry.time;
                into.waitTime += entry.waitTime;
                into.connectTime += entry.connectTime;
                into.transferTime += entry.transferTime;
            }
        }
    }
    if (total.empty())
        return nullptr;
    auto* section = new AttrDictionary();
    double allDownloaded = 0;
    for (const auto& [key, endpoint] : total) {
        auto* entry = new AttrDictionary();
        uint32_t calls = 0;
        for (const auto& [status, stats] : endpoint.byStatus) {
            if (stats.calls == 0)
                continue;
            const double n = stats.calls;
            auto* byStatus = new AttrDictionary();
            byStatus->setLong(std::string("number_calls"), static_cast<int64_t>(stats.calls));
            auto put
                = [byStatus](const char* name, double value) { byStatus->set(name, new AttrDouble(value)); };
            put("avg_size", stats.sizeKiB / n);
            put("avg_download_speed", stats.speedKiB / n);
            put("avg_time", stats.time / n);
            put("avg_wait_time", stats.waitTime / n);
            put("avg_conn_time", stats.connectTime / n);
            put("avg_trans_time", stats.transferTime / n);
            entry->set(std::to_string(status), byStatus);
            calls += stats.calls;
        }
        entry->setLong(std::string("number_calls"), static_cast<int64_t>(calls));
        entry->set("amount_data_downloaded", new AttrDouble(endpoint.downloadedKiB));
        entry->set("avg_download_speed", new AttrDouble(calls > 0 ? endpoint.speedKiB / calls : 0.0));
        allDownloaded += endpoint.downloadedKiB;
        section->set(key, entry);
    }
    section->set("total_data_downloaded", new AttrDouble(allDownloaded));
    return section;
}

AttrDictionary BaseQualityStatsSender::buildReport(const QualityStatsRecord& record) const
{
    AttrDictionary report;
    if (AttrDictionary* http = buildHttpSection(record.http))
        report.set("httpclient", http);

    auto* memory = new AttrDictionary();
    auto* storage = new AttrDictionary();
    auto* appInfo = new AttrDictionary();
    auto* network = new AttrDictionary();
    auto* device = new AttrDictionary();
    if (deviceInfo) {
        IMemoryInfo& mem = deviceInfo->getMemoryInfo();
        memory->setLong("active_memory", static_cast<int64_t>(mem.getActiveMemory()));
        memory->setLong("free_memory", static_cast<int64_t>(mem.getFreeMemory()));
        memory->setLong("total_memory", static_cast<int64_t>(mem.getTotalMemory()));
        memory->setLong("used_memory", static_cast<int64_t>(mem.getUsedMemory()));
        IStorageInfo& disk = deviceInfo->getStorageInfo();
        storage->setLong("free_storage", static_cast<int64_t>(disk.getFreeSpace()));
        storage->setLong("total_storage", static_cast<int64_t>(disk.getTotalSpace()));
        storage->setLong("used_storage", static_cast<int64_t>(disk.getUsedSpace()));
        IAppInfo& app = deviceInfo->getAppInfo();
        appInfo->setString("seed_id", app.getSeedId());
        appInfo->setString("version", app.getVersion());
        appInfo->setString("short_version", app.getShortVersion());
        appInfo->setString("language", app.getLanguage());
        appInfo->setString("country", app.getCountry());
        appInfo->setString("stored_id", deviceInfo->getDeviceUid());
        INetworkInfo& net = deviceInfo->getNetworkInfo();
        network->setInt("connectivity", net.getReachability());
        network->setString("proxy_host", net.getProxyHost());
        network->setInt("port_proxy", net.getProxyPort());
        // The GPU strings were cached on the GL thread; nothing here calls GL.
        IGPUInfo& gpu = deviceInfo->getGPUInfo();
        ICPUInfo& cpu = deviceInfo->getCPUInfo();
        const auto [width, height] = deviceInfo->getScreenSize();
        device->setInt("max_texture_size", gpu.getMaxTextureSize());
        device->setInt("screen_width", width);
        device->setInt("screen_height", height);
        device->setInt("screen_dpi", deviceInfo->getScreenDpi());
        device->setInt("cpu_cores", cpu.getCoreCount());
        device->setInt("cpu_freq", cpu.getFrequency());
        device->setString("cpu_arch", cpu.getArchitecture());
        device->setString("opengl_vendor", gpu.getVendor());
        device->setString("opengl_renderer", gpu.getRenderer());
        device->setString("opengl_shading", gpu.getShadingLanguageVersion());
        device->setString("opengl_version", gpu.getVersion());
    }
    report.set("memory", memory);
    report.set("storage", storage);
    report.set("app_info", appInfo);
    report.setString("id", generateUuid());
    report.set("network", network);
    report.set("device", device);
    report.setLong("size_cache_dir", record.cacheSize);
    if (record.timeToMap > 0)
        report.set("time_to_map", new AttrDouble(record.timeToMap));
    // Without a measured frame the averages do not exist (0/0): the keys are left out.
    if (record.frames > 0) {
        report.setFloat("avg_frame", record.frameTimeSum / static_cast<float>(record.frames));
        report.setFloat("variance_frame", record.frameSquareSum / static_cast<float>(record.frames));
    }
    return report;
}

QualityStatsSender::~QualityStatsSender()
{
    shutdown();
}

Petition QualityStatsSender::send(const QualityStatsRecord& record, Callback callback)
{
    if (isShutdown() || !httpClient)
        return makeShutdownPetition();
    std::string json;
    JsonAttrSerializer serializer;
    if (!serializer.serialize(buildReport(record), json))
        return Petition::none();
    HttpRequest request(Services::buildUrl("/mobile/quality_stats"), HttpRequest::POST,
        { { "Content-Type", "application/json" } });
    request.setCompression(true);
    request.addParam("device_id", deviceInfo ? deviceInfo->getDeviceUid() : std::string());
    request.addParam("userId", hooks::userId.tryGet().value_or(std::string()));
    request.addParam("sessionId", hooks::sessionId.tryGet().value_or(std::string()));
    request.setBody(Data(json));
    return httpClient->request(
        request, [callback = std::move(callback)](const HttpResponse& answer, Petition&) {
            if (callback)
                callback(answer);
        });
}

} // namespace ostrel
