#include "ostrel/tracking/EventTrackerAnswer.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace ostrel;

struct Batch {
    std::list<std::shared_ptr<TrackedEvent>> pending;
    std::mutex mutex;
    std::vector<std::shared_ptr<TrackedEvent>> inFlight;
    std::vector<std::optional<Error>> results;

    // Adds an entry that is pending and in flight; its completion records its error.
    void add(bool keepOnFailure)
    {
        auto entry = std::make_shared<TrackedEvent>();
        entry->keepOnFailure = keepOnFailure;
        const size_t index = results.size();
        results.emplace_back();
        entry->completion = [this, index](const Error& error) { results[index] = error; };
        entry->petition.markRunning();
        pending.push_back(entry);
        inFlight.push_back(entry);
    }
};

TEST(EventTrackerAnswer, Table)
{
    struct Row {
        const char* name;
        uint16_t status;
        std::vector<bool> keep; // keepOnFailure of each entry
        std::vector<bool> completed;
        std::string message; // of the completed entries
        int reportedType; // -1: nothing reported
    };
    const std::vector<Row> rows = {
        { "200", 200, { false, true }, { true, true }, "", -1 },
        { "503 keeps the marked entry", 503, { true, false }, { false, true }, "", -1 },
        { "transport failure", 475, { false, true }, { true, false }, "Connection failed", -1 },
        { "400", 400, { false, true }, { true, true }, "Bad Request", 1 },
        { "482", 482, { false }, { true }, "", 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventTrackerAnswer unit;
        unit.start(100);
        std::vector<std::pair<int32_t, Error>> reports;
        unit.setErrorCallback([&](int32_t type, const Error& error) { reports.emplace_back(type, error); });
        Batch batch;
        for (bool keep : row.keep)
            batch.add(keep);
        unit.handleAnswer(batch.inFlight, HttpResponse(row.status), 100, batch.pending, batch.mutex);
        EXPECT_TRUE(batch.inFlight.empty());
        size_t stillPending = 0;
        for (size_t i = 0; i < row.completed.size(); ++i) {
            EXPECT_EQ(batch.results[i].has_value(), row.completed[i]) << i;
            if (!row.completed[i]) {
                ++stillPending;
                continue;
            }
            if (!row.message.empty()) {
                EXPECT_EQ(batch.results[i]->getMessage(), row.message);
            }
            EXPECT_EQ(batch.results[i]->getCode(), row.status == 200 ? 0 : row.status);
        }
        EXPECT_EQ(batch.pending.size(), stillPending);
        if (row.reportedType < 0) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].first, row.reportedType);
            EXPECT_EQ(reports[0].second.getCode(), row.status);
            EXPECT_EQ(reports[0].second.getDomain(), "");
        }
    }
}

TEST(EventTrackerAnswer, WatchdogAndConnectivity)
{
    for (int64_t limit : { 0, 60 }) {
        SCOPED_TRACE(limit);
        EventTrackerAnswer unit;
        unit.start(1000);
        unit.setMaxTimeWithoutAnswer(limit);
        std::vector<int32_t> types;
        std::vector<bool> changes;
        unit.setErrorCallback([&](int32_t type, const Error& error) {
            types.push_back(type);
            EXPECT_EQ(error.getMessage(), "Too much time passed without sync.");
        });
        unit.setConnectivityCallback([&](bool ok) { changes.push_back(ok); });

        EXPECT_FALSE(unit.updateConnectivity(HttpResponse(503), 2000)); // first bad answer: clock restarts
        EXPECT_EQ(unit.getStatusChangedAt(), 2000);
        unit.updateConnectivity(HttpResponse(500), 2060); // at +60 s: not yet
        EXPECT_TRUE(types.empty());
        unit.updateConnectivity(HttpResponse(500), 2061);
        unit.updateConnectivity(HttpResponse(408), 2100); // repeats while the limit has passed
        EXPECT_EQ(types, limit > 0 ? (std::vector<int32_t> { 0, 0 }) : std::vector<int32_t> {});
        EXPECT_TRUE(unit.updateConnectivity(HttpResponse(200), 2200));
        unit.updateConnectivity(HttpResponse(404), 2201);
        EXPECT_EQ(changes, (std::vector<bool> { false, true })) << "called on changes only";
    }
}

TEST(EventTrackerAnswer, GoneEntriesAndCallbacksThatTrackAgain)
{
    EventTrackerAnswer unit;
    Batch batch;
    batch.add(false);
    batch.add(false);
    // The first entry was dropped by a reset; a null slot is tolerated too.
    batch.pending.pop_front();
    batch.inFlight.push_back(nullptr);
    // The completion tracks again: it takes the pending list's mutex.
    bool tracked = false;
    batch.inFlight[1]->completion = [&](const Error&) {
        std::lock_guard lock(batch.mutex);
        batch.pending.push_back(std::make_shared<TrackedEvent>());
        tracked = true;
    };
    unit.handleAnswer(batch.inFlight, HttpResponse(200), 0, batch.pending, batch.mutex);
    EXPECT_FALSE(batch.results[0].has_value());
    EXPECT_TRUE(tracked);
    EXPECT_EQ(batch.pending.size(), 1u);
    EXPECT_TRUE(unit.isOk());

    // The map being shown restarts the send timer.
    unit.onMapShown(4242);
    EXPECT_EQ(unit.getLastSentAt(), 4242);
}

} // namespace
