#include "features/runnerisland/RunnerMissionTables.h"

namespace {

const char* const kIcons[kRunnerMissionKindCount] = { "runner_island/Assets/ic-item-hatch.png",
    "runner_island/Assets/ic-item-gold.png", "runner_island/Assets/ic-item-food.png",
    "runner_island/Assets/ic-item-feed.png", "runner_island/Assets/ic-item-pvp.png",
    "runner_island/Assets/ic-item-breed.png", "runner_island/Assets/ic-item-tournament_battle.png" };

const char* const kTexts[kRunnerMissionKindCount] = { "tid_runner_mission_hatch",
    "tid_runner_mission_collect_gold", "tid_runner_mission_collect_food", "tid_runner_mission_feed",
    "tid_runner_mission_pvp", "tid_runner_mission_breed", "tid_runner_mission_battle" };

bool known(int32_t kind)
{
    return kind >= 0 && kind < kRunnerMissionKindCount;
}

} // namespace

std::string runnerMissionIcon(int32_t kind)
{
    return known(kind) ? kIcons[kind] : std::string();
}

std::string runnerMissionTextKey(int32_t kind)
{
    return known(kind) ? kTexts[kind] : std::string();
}
