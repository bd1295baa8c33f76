#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/QualityStatsHttpClient.h"
#include "ostrel/service/Service.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ostrel {

class IDeviceInfo;
class IHttpClient;

// What the quality-statistics service hands its sender for one report.
struct QualityStatsRecord {
    // One copy per measured client; the report adds them up.
    std::vector<QualityHttpStats> http;
    // Seconds from launch to the first map; 0 or less: not part of this report.
    double timeToMap = 0;
    float frameTimeSum = 0;
    float frameSquareSum = 0;
    uint32_t frames = 0;
    int64_t cacheSize = 0;
};

// Builds and sends the quality report. Needs shutdown: a shut-down sender sends nothing.
class IQualityStatsSender : public Service {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual void setup(std::shared_ptr<IDeviceInfo> deviceInfo, std::shared_ptr<IHttpClient> httpClient) = 0;
    // Called on a worker thread (never touches GL: the GPU strings are cached). The
    // callback gets the answer; it is not called when nothing was sent.
    virtual Petition send(const QualityStatsRecord& record, Callback callback) = 0;
};

// Holds the services a sender needs and builds the report:
//   "httpclient" (only when an endpoint was measured), "memory", "storage", "app_info",
//   "id", "network", "device", "size_cache_dir", "time_to_map" (when given),
//   "avg_frame" and "variance_frame" (only when a frame was measured).
// "variance_frame" is the backend's own measure, not a true variance: the sum of the
// squared deviations of each frame from the running mean at that frame, over the frames.
class BaseQualityStatsSender : public IQualityStatsSender {
public:
    void setup(std::shared_ptr<IDeviceInfo> deviceInfo, std::shared_ptr<IHttpClient> httpClient) override;
    AttrDictionary buildReport(const QualityStatsRecord& record) const;
    // The "httpclient" section of the summed statistics; null when nothing was measured.
    static AttrDictionary* buildHttpSection(const std::vector<QualityHttpStats>& stats);

protected:
    void onShutdown() override;

    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IHttpClient> httpClient;
};

// Posts the report as gzip-compressed JSON to "<base>/mobile/quality_stats" with the
// device, user and session ids as parameters. The report goes only to the services
// address and is never logged.
class QualityStatsSender : public BaseQualityStatsSender {
public:
    ~QualityStatsSender() override;
    Petition send(const QualityStatsRecord& record, Callback callback) override;
};

} // namespace ostrel
