#include "ostrel/simplebackend/QualityStatsSender.h"

#include "ostrel/tracking/EventTracker.h"

#include <atomic>

namespace ostrel::simplebackend {

QualityStatsSender::QualityStatsSender(std::shared_ptr<EventTracker> tracker_)
    : tracker(tracker_)
{
}

QualityStatsSender::~QualityStatsSender()
{
    shutdown();
}

Petition QualityStatsSender::send(const QualityStatsRecord& record, Callback callback)
{
    auto target = tracker.lock();
    if (isShutdown() || !target)
        return makeShutdownPetition();
    AttrDictionary report = buildReport(record);
    std::vector<std::pair<std::string, AttrDictionary>> events;
    if (report.get("httpclient").getType() == AttrType::Dictionary) {
        for (const auto& [key, value] : report.getDictionary("httpclient")) {
            if (!value || value->getType() != AttrType::Dictionary)
                continue;
            AttrDictionary endpoint(value->asDictionary());
            endpoint.setString("endpoint", key);
            events.emplace_back("client_performance.http_request", std::move(endpoint));
        }
        report.remove("httpclient");
    }
    events.emplace_back("client_performance.stats", std::move(report));

    struct Progress {
        std::atomic<size_t> left;
        std::atomic<bool> failed { false };
        Petition petition;
        Callback callback;
    };
    auto progress = std::make_shared<Progress>();
    progress->left = events.size();
    progress->petition.markRunning();
    progress->callback = std::move(callback);
    Petition petition = progress->petition;
    for (auto& [name, data] : events) {
        target->track(name, data, [progress](const Error& error) {
            if (error.isError())
                progress->failed = true;
            if (--progress->left != 0)
                return;
            if (progress->callback && progress->petition.isPending())
                progress->callback(HttpResponse(progress->failed ? 500 : 200));
            progress->petition.finish();
        });
    }
    return petition;
}

} // namespace ostrel::simplebackend
