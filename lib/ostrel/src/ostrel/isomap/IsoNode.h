#pragma once

#include "kiln/math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {
class Node;
}

namespace ostrel {

class GraphicScene;
class IsoNodeInteractionDelegate;
class Map;

// One object on an isometric map (a building, a decoration, an obstacle): a footprint of
// whole tiles whose far corner is at the grid position (x, y) — it covers the tiles with
// x - width < tile x <= x and y - length < tile y <= y, x and y rounded down — a view
// drawn in the map scene's node layer (retained) and an interaction delegate (owned).
// Touch events are offered to the map's delegate first, then to the node's own; a disabled
// node handles none. The map that registers a node owns it. Main thread only.
class IsoNode {
public:
    IsoNode(float x, float y, float width, float length, uint32_t key, uint32_t identifier);
    // Forgets the node's touches in the scene, deletes its delegate and removes its view
    // from its parent with clean-up.
    virtual ~IsoNode();
    IsoNode(const IsoNode&) = delete;
    IsoNode& operator=(const IsoNode&) = delete;

    // Only stores the pointer: the node deletes whichever delegate it holds when it dies.
    virtual void setDelegate(IsoNodeInteractionDelegate* delegate);
    IsoNodeInteractionDelegate* getDelegate() const { return delegate; }

    // Node events (the point is the touch's tile point on the grid); false when disabled,
    // else the first true answer of the map's delegate and the node's delegate.
    bool onTap(const kiln::Vec2& point);
    bool onTouchBegan(const kiln::Vec2& point);
    bool onTouchEndedAfterPan(const kiln::Vec2& point);
    bool onDragBegan(const kiln::Vec2& point);
    bool onDragMoved(const kiln::Vec2& point);
    bool onDragEnded(const kiln::Vec2& point);
    bool onTapPriority(const kiln::Vec2& point);
    // Goes to both delegates (the map's first), enabled or not.
    void update(float dt);

    // (x - width / 2, y - length / 2).
    kiln::Vec2 getCenterGridPoint() const;
    // The screen position (origin top left) of the view's centre; without a view the far
    // corner's; (0, 0) while the node is on no map.
    kiln::Vec2 getWorldCenter() const;
    // Moves the node and its view, and re-sorts the view; the tiles the node stands on
    // change only through Map::moveNode.
    void setGridPosition(float x, float y);
    void setZOrder(int z);
    // The view's local z-order; the node must have a view.
    int getViewZOrder() const;

    // The view (retained; null clears it).
    void setView(kiln::Node* view);
    kiln::Node* getView() const { return view; }

    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getLength() const { return length; }
    uint32_t getKey() const { return key; }
    uint32_t getIdentifier() const { return identifier; }
    float getHeight() const { return height; }
    void setHeight(float value) { height = value; }
    std::vector<std::string>& getTags() { return tags; }
    const std::vector<std::string>& getTags() const { return tags; }
    Map* getMap() const { return map; }
    GraphicScene* getScene() const { return scene; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    bool isActive() const { return active; }
    void setActive(bool value) { active = value; }

private:
    friend class Map;

    template <typename Event> bool offer(Event event, const kiln::Vec2& point);

    float x = 0;
    float y = 0;
    float width = 0;
    float length = 0;
    uint32_t key = 0;
    uint32_t identifier = 0;
    float height = 0;
    std::vector<std::string> tags;
    IsoNodeInteractionDelegate* delegate = nullptr;
    kiln::Node* view = nullptr;
    Map* map = nullptr;
    GraphicScene* scene = nullptr;
    bool enabled = true;
    bool active = true;
};

} // namespace ostrel
