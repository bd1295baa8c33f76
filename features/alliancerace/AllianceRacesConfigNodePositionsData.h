#pragma once

#include <cstdint>
#include <map>
#include <vector>

// The map positions of an alliance race's nodes, per race configuration id.
struct AllianceRaceNodePositions {
    std::vector<std::pair<float, float>> positions;
};

class AllianceRacesConfigNodePositionsData {
public:
    void set(int32_t id, AllianceRaceNodePositions positions) { byId[id] = std::move(positions); }
    // The positions stored for the id; an id without any logs the assertion
    // "ERROR didn't find alliance race node positions with id '<id>'" and answers an
    // empty record.
    AllianceRaceNodePositions getNodePositionsData(int32_t id) const;

private:
    std::map<int32_t, AllianceRaceNodePositions> byId;
};
