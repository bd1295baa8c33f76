#include "features/runnerisland/RunFinishArguments.h"

#include <string>

namespace {

ostrel::AttrList* collisionsOfKind(const std::vector<RunnerCollisionRecord>& collisions, int32_t kind)
{
    auto* list = new ostrel::AttrList();
    for (const auto& collision : collisions) {
        if (collision.kind != kind)
            continue;
        auto* entry = new ostrel::AttrList();
        entry->push(std::to_string(collision.tick));
        entry->push(collision.definitionId);
        entry->push(std::to_string(collision.instanceId));
        list->push(entry);
    }
    return list;
}

} // namespace

ostrel::AttrList makeRunFinishArguments(const std::vector<RunnerInputRecord>& inputs, uint64_t score,
    const std::vector<RunnerCollisionRecord>& collisions)
{
    ostrel::AttrList arguments;
    auto* inputList = new ostrel::AttrList();
    for (const auto& input : inputs) {
        if (!isReportedRunnerCommand(input.command))
            continue;
        auto* entry = new ostrel::AttrList();
        entry->push(std::to_string(input.tick));
        entry->push(input.command);
        inputList->push(entry);
    }
    arguments.push(inputList);
    arguments.push(std::to_string(score));
    arguments.push(collisionsOfKind(collisions, 0));
    arguments.push(collisionsOfKind(collisions, 1));
    return arguments;
}
