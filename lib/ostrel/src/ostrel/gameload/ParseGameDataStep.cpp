#include "ostrel/gameload/ParseGameDataStep.h"

#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

void ParseGameDataStep::applyGameData(const AttrDictionary& gameData)
{
    if (!attribution || !gameData.contains("marketing_attribution_timeout"))
        return;
    attribution->setAttributionTimeout(gameData.getValue("marketing_attribution_timeout").toLong());
}

} // namespace ostrel
