#include "ostrel/net/QualityStatsHttpClient.h"

#include <chrono>

namespace ostrel {

namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

} // namespace

QualityStatsHttpClient::QualityStatsHttpClient(std::shared_ptr<IHttpClient> inner_)
    : inner(std::move(inner_))
    , table(std::make_shared<Table>())
{
}

QualityStatsHttpClient::~QualityStatsHttpClient()
{
    shutdown();
}

std::string QualityStatsHttpClient::endpointKey(const HttpRequest& request)
{
    return request.getHost() + request.getPath();
}

void QualityStatsHttpClient::Table::add(const std::string& key, const HttpResponse& answer, double elapsed)
{
    const double downloaded = answer.getDownloadedBytes() / 1024.0;
    const double speed = answer.getDownloadSpeed() / 1024.0;
    const double transfer = answer.getFirstByteTime() + answer.getTransferTime();
    std::lock_guard lock(mutex);
    QualityEndpointStats& endpoint = endpoints[key];
    endpoint.downloadedKiB += downloaded;
    endpoint.speedKiB += speed;
    QualityStatusStats& status = endpoint.byStatus[answer.getStatus()];
    status.calls += 1;
    status.sizeKiB += downloaded;
    status.speedKiB += speed;
    status.time += transfer;
    status.waitTime += elapsed - transfer;
    status.connectTime += answer.getFirstByteTime();
    status.transferTime += answer.getTransferTime();
}

Petition QualityStatsHttpClient::request(const HttpRequest& request, Callback callback)
{
    if (isShutdown() || !inner)
        return makeShutdownPetition();
    const auto start = SteadyClock::now();
    return inner->request(request,
        [table = table, key = endpointKey(request), start, callback = std::move(callback)](
            const HttpResponse& answer, Petition& petition) {
            table->add(key, answer, secondsSince(start));
            if (callback)
                callback(answer, petition);
        });
}

Petition QualityStatsHttpClient::request(const HttpRequest& request, ProgressCallback callback)
{
    if (isShutdown() || !inner)
        return makeShutdownPetition();
    const auto start = SteadyClock::now();
    return inner->request(request,
        ProgressCallback { [table = table, key = endpointKey(request), start, callback = std::move(callback)](
                               const HttpResponseProgress& notice, Petition& petition) {
            if (notice.finished)
                table->add(key, notice, secondsSince(start));
            if (callback.function)
                callback.function(notice, petition);
        } });
}

void QualityStatsHttpClient::requestSync(const HttpRequest& request, HttpResponse& out)
{
    if (isShutdown() || !inner)
        return;
    const auto start = SteadyClock::now();
    inner->requestSync(request, out);
    table->add(endpointKey(request), out, secondsSince(start));
}

bool QualityStatsHttpClient::cancelAll()
{
    return inner ? inner->cancelAll() : false;
}

QualityHttpStats QualityStatsHttpClient::copyStats() const
{
    std::lock_guard lock(table->mutex);
    return table->endpoints;
}

void QualityStatsHttpClient::onShutdown()
{
    if (inner)
        inner->shutdown();
}

} // namespace ostrel
