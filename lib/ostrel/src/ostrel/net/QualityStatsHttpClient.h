#pragma once

#include "ostrel/net/IHttpClient.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ostrel {

// Sums over the calls of one endpoint that ended with one HTTP status.
struct QualityStatusStats {
    uint32_t calls = 0;
    double sizeKiB = 0;
    double speedKiB = 0;
    double time = 0;
    double waitTime = 0;
    double connectTime = 0;
    double transferTime = 0;
};

// What one endpoint (host followed by path, the query left out) has cost so far.
struct QualityEndpointStats {
    double downloadedKiB = 0;
    double speedKiB = 0;
    std::map<uint16_t, QualityStatusStats> byStatus;
};

using QualityHttpStats = std::map<std::string, QualityEndpointStats>;

// A measuring decorator: forwards every request to the wrapped client and, when the
// final answer is there, adds its size, speed and times to its endpoint's statistics
// (one mutex, one map lookup per answer). The time spent waiting before the transfer
// (queueing, set-up) is the elapsed time of the request, measured on a steady clock so
// that a wall-clock jump cannot make it negative, less the transfer's own time.
// Any thread; the statistics grow for the whole run and are read as copies.
class QualityStatsHttpClient : public IHttpClient {
public:
    explicit QualityStatsHttpClient(std::shared_ptr<IHttpClient> inner);
    ~QualityStatsHttpClient() override;

    Petition request(const HttpRequest& request, Callback callback) override;
    Petition request(const HttpRequest& request, ProgressCallback callback) override;
    void requestSync(const HttpRequest& request, HttpResponse& out) override;
    bool cancelAll() override;

    // A copy taken under the statistics mutex.
    QualityHttpStats copyStats() const;
    // "host" + "path" of the request.
    static std::string endpointKey(const HttpRequest& request);

protected:
    void onShutdown() override;

private:
    struct Table {
        std::mutex mutex;
        QualityHttpStats endpoints;
        void add(const std::string& key, const HttpResponse& answer, double elapsedSeconds);
    };

    std::shared_ptr<IHttpClient> inner;
    std::shared_ptr<Table> table;
};

} // namespace ostrel
