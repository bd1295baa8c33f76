#pragma once

#include "ostrel/util/AttrList.h"

#include <cstdint>
#include <vector>

// One recorded input of a run: the simulation tick and the command code.
struct RunnerInputRecord {
    uint64_t tick = 0;
    int32_t command = 0;
};

// One recorded collision: kind 0 a level reward, 1 an obstacle.
struct RunnerCollisionRecord {
    uint64_t tick = 0;
    int32_t kind = 0;
    int32_t definitionId = 0;
    uint64_t instanceId = 0;
};

// The arguments of "runner_island_run_finish", in order: the inputs whose command is
// 0..4 as [tick, command]; the score; the reward collisions and the obstacle collisions
// as [tick, definition id, instance id]. 64-bit values travel as decimal strings.
ostrel::AttrList makeRunFinishArguments(const std::vector<RunnerInputRecord>& inputs, uint64_t score,
    const std::vector<RunnerCollisionRecord>& collisions);

// Whether an input command code travels with the run (0..4).
inline bool isReportedRunnerCommand(int32_t command)
{
    return command >= 0 && command <= 4;
}
