#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ostrel {
class AttrDictionary;
}

// The runner island's level tuning, read from the feature configuration's "parameters"
// list (items {"name", "value"}). Values a configuration leaves out keep the defaults.
struct RunnerIslandLevelParameters {
    int32_t positionX = 0;
    std::vector<int32_t> levelChunks;
    std::array<float, 3> lanePositions { 50.0f, 100.0f, 150.0f };
    // Index of the starting lane (0 to 2).
    int32_t initLane = 1;
    float moveTime = 0.0f;
    float jumpTime = 0.0f;
    float jumpMaxHeight = 10.0f;
    int32_t characterSize = 32;
    float invulnerabilityTime = 3.0f;
    int32_t characterExtraRewardSizeFront = 0;
    int32_t characterExtraRewardSizeBack = 0;

    // Starts from the defaults. Unknown names are ignored; "INIT_LANE" outside 1..3 keeps
    // the default lane; "LANE_POSITIONS" keeps at most three numbers.
    static RunnerIslandLevelParameters parse(const ostrel::AttrDictionary& config);
};

// Read by the runner level view.
inline constexpr const char* kRunnerObstaclePositionYKey = "OBSTACLE_POSITION_Y";
