#pragma once

#include <cstdint>
#include <string>

// The runner island's mission kinds: 0 hatch, 1 collect gold, 2 collect food, 3 feed,
// 4 PvP, 5 breed, 6 tournament battle.
inline constexpr int32_t kRunnerMissionKindCount = 7;

// The icon of a mission kind's cell; "" for a kind outside 0..6 (the cell shows no icon).
std::string runnerMissionIcon(int32_t kind);
// The localisation key of a mission kind's description; "" outside 0..6.
std::string runnerMissionTextKey(int32_t kind);

// Texts and button styles of the mission cell's claim button.
inline constexpr const char* kRunnerClaimedTid = "tid_runner_island_claimed";
inline constexpr const char* kRunnerClaimTid = "tid_runner_island_claim";
inline constexpr const char* kRunnerBuyOneForTid = "tid_runner_island_buy_one_for";
inline constexpr int32_t kRunnerClaimedButtonStyle = 18;
inline constexpr int32_t kRunnerClaimButtonStyle = 14;
