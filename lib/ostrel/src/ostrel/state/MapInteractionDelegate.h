#pragma once

#include "ostrel/state/IsoNodeInteractionDelegate.h"

namespace ostrel {

class Map;

// The delegate of a whole map: it receives every node event before the node's own delegate
// (through its node-delegate part, a virtual base) and the map's own events: its frame
// update, a tap that hit no node, and every zoom change. The defaults handle nothing.
class MapInteractionDelegate : public virtual IsoNodeInteractionDelegate {
public:
    ~MapInteractionDelegate() override;

    using IsoNodeInteractionDelegate::update;
    virtual void update(Map* map, float dt);
    // A single tap that hit no node and did not pan, with the tile it landed on.
    virtual bool onEmptyTileTapped(const kiln::Vec2& tile);
    // The map's zoom has become scale.
    virtual void onZoomChanged(float scale);
};

} // namespace ostrel
