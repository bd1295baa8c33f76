#include "features/performance/PerformanceManager.h"

#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

int32_t PerformanceManager::getDragonAnimationsLevel(int32_t count) const
{
    const ostrel::AttrList& thresholds = config.getList("numDragonAnimations");
    int32_t level = 1;
    for (size_t i = thresholds.size(); i-- > 0; ++level) {
        if (count >= thresholds.getValue(i).toInt())
            return level;
    }
    return 3;
}

const ostrel::AttrList& PerformanceManager::getThresholds(
    const std::string& primary, const std::string& fallback) const
{
    return config.getList(config.contains(primary) ? primary : fallback);
}
