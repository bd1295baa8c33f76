#include "features/guardiandragons/GuardianDragonsTowerCallbacks.h"

namespace GuardianDragons {

TowerCallbacks makeTowerCallbacks(ITowerOperations* manager)
{
    TowerCallbacks callbacks;
    callbacks.onOpen = [manager](const TowerUserData& tower) {
        if (manager == nullptr)
            return false;
        manager->openTower(tower);
        return true;
    };
    callbacks.onCollectQuest = [manager](const TowerUserData& tower) {
        if (manager == nullptr)
            return false;
        manager->collectQuest(tower);
        return true;
    };
    return callbacks;
}

} // namespace GuardianDragons
