#pragma once

#include "ostrel/quality/QualityStatsSender.h"

#include <memory>

namespace ostrel {
class EventTracker;
} // namespace ostrel

namespace ostrel::simplebackend {

// The simple backend's quality report: one "client_performance.http_request" event per
// measured endpoint ({"endpoint": key} with the endpoint's figures) and one
// "client_performance.stats" event with the other sections; the callback runs once
// every tracking call has returned (status 200, or 500 when one failed). Chosen only
// when the simple backend is on.
class QualityStatsSender : public BaseQualityStatsSender {
public:
    explicit QualityStatsSender(std::shared_ptr<EventTracker> tracker);
    ~QualityStatsSender() override;

    Petition send(const QualityStatsRecord& record, Callback callback) override;

private:
    std::weak_ptr<EventTracker> tracker;
};

} // namespace ostrel::simplebackend
