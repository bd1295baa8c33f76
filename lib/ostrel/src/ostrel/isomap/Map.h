#pragma once

#include "kiln/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ostrel {

class GraphicScene;
class IsoNode;
class MapInteractionDelegate;

// The model of an isometric grid: its bounds [minX, maxX) x [minY, maxY), which tiles are
// usable, which nodes stand on which tile (each tile's list is the order in which touches
// try them), the registry of nodes by identifier, the nodes that touches try when no tile
// matches, and the map's interaction delegate (not owned). The map owns its registered
// nodes, retains its scene and becomes the scene's map; destroying it deletes the nodes
// and tears the scene's map state down. Main thread only.
class Map {
public:
    // Null (with a log line) for a negative size, or for an availability table (one byte per
    // tile, column-major from (minX, minY); none means every tile is usable) shorter than the
    // grid.
    static std::unique_ptr<Map> create(int32_t gridWidth, int32_t gridHeight, GraphicScene* scene,
        MapInteractionDelegate* mapDelegate, const std::vector<uint8_t>* availability = nullptr,
        int32_t minX = 0, int32_t minY = 0);

    virtual ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Registers the node, places it on the tiles of its footprint when the footprint lies
    // inside the map (at the front of each tile's list when `front` is set) and adds its view
    // to the scene's node layer. A node whose footprint crosses the edge stands on no tile.
    // Null, with the node deleted and a log line, for a node whose identifier is taken or
    // whose width or length is negative.
    virtual IsoNode* addNode(std::unique_ptr<IsoNode> node, bool front);
    // Takes the node off its tiles, the registry and the fallback list, removes its view and
    // hands the node back. Unless `keepDelegate` is set the node's delegate pointer is
    // cleared (not deleted: whoever handed it over keeps it). Null for a node not registered.
    virtual std::unique_ptr<IsoNode> removeNode(IsoNode* node, bool keepDelegate);
    // False outside the bounds; else the tile's availability.
    virtual bool isTileAvailable(int32_t x, int32_t y) const;
    // Called by the scene on a double tap; nothing by default.
    virtual void onDoubleTap() { }

    IsoNode* getNode(uint32_t identifier) const;
    // The nodes standing on a tile, in touch order (an empty list outside the bounds).
    const std::vector<IsoNode*>& getNodesAt(int32_t x, int32_t y) const;
    // Takes the node off the tiles of its footprint at the previous position and puts it on
    // those at its current one (at the back). A footprint that leaves the map is treated as
    // by addNode: the node stands on none of its tiles. True when the new footprint lies
    // inside the map and none of its tiles holds another node.
    bool moveNode(IsoNode* node, float previousX, float previousY);
    // Touches try these nodes (newest first) when no tile gives one.
    void addTouchFallbackNode(IsoNode* node);
    const std::list<IsoNode*>& getFallbackNodes() const { return fallbackNodes; }
    bool hasUnavailableTile(const IsoNode* node) const;
    // Pans the scene so that the node's centre comes to the middle of the window.
    void centerOnNode(const IsoNode* node);
    // The delegate's map update, then every node's.
    void update(float dt);

    // The free area of width x length tiles nearest to the target (its far corner in `out`);
    // among equal distances the smaller x, then the smaller y wins. Areas whose x + width or
    // y + length pass the grid's size are not considered.
    bool findFreeArea(int32_t width, int32_t length, const kiln::Vec2& target, kiln::Vec2& out) const;
    // Looks for a free area with a border of `margin` tiles around it, then margin - 1, ... 0;
    // `out` is the far corner of the node's own footprint inside the bordered area.
    bool findFreeAreaWithMargin(
        int32_t width, int32_t length, const kiln::Vec2& target, kiln::Vec2& out, int32_t margin) const;
    // The node of that key on the tile nearest to the target; null when none.
    IsoNode* findNearestNodeWithKey(uint32_t key, const kiln::Vec2& target) const;
    // Moves the node (and its view) back inside the bounds; its tiles are not changed.
    void clampNodeToBounds(IsoNode* node) const;

    int32_t getGridWidth() const { return gridWidth; }
    int32_t getGridHeight() const { return gridHeight; }
    int32_t getMinX() const { return minX; }
    int32_t getMinY() const { return minY; }
    int32_t getMaxX() const { return maxX; }
    int32_t getMaxY() const { return maxY; }
    GraphicScene* getScene() const { return scene; }
    MapInteractionDelegate* getDelegate() const { return mapDelegate; }
    const std::unordered_map<uint32_t, IsoNode*>& getNodes() const { return nodes; }

protected:
    Map(int32_t gridWidth, int32_t gridHeight, GraphicScene* scene, MapInteractionDelegate* mapDelegate,
        std::optional<std::vector<uint8_t>> availability, int32_t minX, int32_t minY);

    // Scores every tile (x outer, y inner) and gives the first of the highest scores; false
    // when every score is -1.
    bool findBestTile(const std::function<float(int32_t x, int32_t y)>& score, kiln::Vec2& out) const;
    bool isInside(int32_t x, int32_t y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
    bool footprintInside(int32_t x, int32_t y, float width, float length) const;
    void placeOnTiles(IsoNode* node, int32_t x, int32_t y, bool front);
    void takeOffTiles(IsoNode* node, int32_t x, int32_t y, float width, float length);
    std::vector<IsoNode*>* tileAt(int32_t x, int32_t y);

    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    GraphicScene* scene = nullptr;
    MapInteractionDelegate* mapDelegate = nullptr;
    std::vector<std::vector<IsoNode*>> tiles;
    std::unordered_map<uint32_t, IsoNode*> nodes; // owned
    std::list<IsoNode*> fallbackNodes;
    std::optional<std::vector<uint8_t>> availability;
};

} // namespace ostrel
