#pragma once

#include <cstdint>

namespace GuardianDragons {

// The player's progress on one guardian-dragon tower, as the tower buildings hand it to
// the manager. Only the tower's identifier is held so far.
struct TowerUserData {
    int32_t towerId = 0;
};

} // namespace GuardianDragons
