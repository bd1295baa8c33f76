#include "features/battle/BattleTask.h"

void BattleTask::start()
{
    successor.reset();
    started = true;
    onStart();
}

std::unique_ptr<BattleTask> BattleTask::finish()
{
    onFinish();
    return std::move(successor);
}
