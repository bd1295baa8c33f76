#pragma once

#include "features/guardiandragons/TowerUserData.h"

#include <functional>

namespace GuardianDragons {

// The two operations of the guardian-dragons manager that a tower building calls with
// its tower's record.
class ITowerOperations {
public:
    virtual ~ITowerOperations() = default;
    virtual void openTower(const TowerUserData& tower) = 0;
    virtual void collectQuest(const TowerUserData& tower) = 0;
};

// The tower building's callbacks: each hands the tower's record to its manager operation
// and reports success. Without a manager nothing runs and the callback reports failure.
// The manager must outlive the callbacks.
struct TowerCallbacks {
    std::function<bool(const TowerUserData&)> onOpen;
    std::function<bool(const TowerUserData&)> onCollectQuest;
};
TowerCallbacks makeTowerCallbacks(ITowerOperations* manager);

} // namespace GuardianDragons
