#include "features/alliancerace/AllianceRacesConfigNodePositionsData.h"

#include "ostrel/util/Log.h"

AllianceRaceNodePositions AllianceRacesConfigNodePositionsData::getNodePositionsData(int32_t id) const
{
    const auto found = byId.find(id);
    if (found != byId.end())
        return found->second;
    // Configuration error: the race still shows, without nodes.
    OSTREL_LOG_ERROR("ERROR didn't find alliance race node positions with id '%d'", id);
    return {};
}
