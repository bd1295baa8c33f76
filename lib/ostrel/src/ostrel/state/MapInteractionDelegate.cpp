#include "ostrel/state/MapInteractionDelegate.h"

namespace ostrel {

MapInteractionDelegate::~MapInteractionDelegate() = default;

void MapInteractionDelegate::update(Map*, float) { }

bool MapInteractionDelegate::onEmptyTileTapped(const kiln::Vec2&)
{
    return false;
}

void MapInteractionDelegate::onZoomChanged(float) { }

} // namespace ostrel
