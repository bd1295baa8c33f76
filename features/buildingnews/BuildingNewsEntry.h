#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <vector>

// A window of server time: [from, to).
struct TimeWindow {
    int64_t from = 0;
    int64_t to = 0;
};

struct NewsPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A news item attached to a building on the map.
struct BuildingNewsEntry {
    int32_t id = 0;
    int32_t buildingId = 0;
    NewsPoint mobileBuildingPosition;
    std::vector<int32_t> newsToDisplayIds;
    TimeWindow availability;
    std::vector<TimeWindow> timerIntervals;
    int32_t minLevel = 0;
    // The platform filter ("active_platforms"; empty accepts every platform).
    ostrel::AttrDictionary activePlatforms;
    float timerScaleMobile = 0.0f;
    NewsPoint timerPositionMobile;

    // All keys are required: a missing or mistyped one raises ParseErrors::ParseException
    // naming it.
    static BuildingNewsEntry parse(const ostrel::AttrDictionary& dictionary);
    // One entry per item of the list; the first bad item raises for the whole list.
    static std::vector<BuildingNewsEntry> parseList(const ostrel::AttrList& list);
};
