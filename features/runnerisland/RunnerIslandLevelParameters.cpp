#include "features/runnerisland/RunnerIslandLevelParameters.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

#include <string>

RunnerIslandLevelParameters RunnerIslandLevelParameters::parse(const ostrel::AttrDictionary& config)
{
    RunnerIslandLevelParameters parameters;
    for (const ostrel::Attr* item : config.getList("parameters")) {
        const ostrel::AttrDictionary& entry = item->asDictionary();
        const std::string name = entry.getValue("name").toString();
        const ostrel::Attr& value = entry.get("value");
        if (name == "INIT_LANE") {
            const int32_t lane = value.asValue().toInt();
            if (lane >= 1 && lane <= 3)
                parameters.initLane = lane - 1;
        } else if (name == "INIT_POSITION_X") {
            const ostrel::AttrDictionary& position = value.asDictionary();
            if (position.contains("position"))
                parameters.positionX = position.getValue("position").toInt();
            for (const ostrel::Attr* chunk : position.getList("level_chunks"))
                parameters.levelChunks.push_back(chunk->asValue().toInt());
        } else if (name == "JUMP_MAX_HEIGHT") {
            parameters.jumpMaxHeight = value.asValue().toFloat();
        } else if (name == "JUMP_TIME") {
            parameters.jumpTime = value.asValue().toFloat();
        } else if (name == "MOVE_TIME") {
            parameters.moveTime = value.asValue().toFloat();
        } else if (name == "INVULNERAVILITY_TIME") {
            parameters.invulnerabilityTime = value.asValue().toFloat();
        } else if (name == "LANE_POSITIONS") {
            const ostrel::AttrList& lanes = value.asList();
            for (size_t i = 0; i < lanes.size() && i < parameters.lanePositions.size(); ++i)
                parameters.lanePositions[i] = lanes.getValue(i).toFloat();
        } else if (name == "CHARACTER_SIZE") {
            parameters.characterSize = value.asValue().toInt();
        } else if (name == "CHARACTER_EXTRA_REWARD_SIZE_FRONT") {
            parameters.characterExtraRewardSizeFront = value.asValue().toInt();
        } else if (name == "CHARACTER_EXTRA_REWARD_SIZE_BACK") {
            parameters.characterExtraRewardSizeBack = value.asValue().toInt();
        }
    }
    return parameters;
}
