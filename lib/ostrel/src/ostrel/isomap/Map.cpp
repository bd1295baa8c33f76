#include "ostrel/isomap/Map.h"

#include "ostrel/isomap/GraphicScene.h"
#include "ostrel/isomap/IsoNode.h"
#include "ostrel/state/IsoNodeInteractionDelegate.h"
#include "ostrel/state/MapInteractionDelegate.h"
#include "ostrel/util/Log.h"

#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

const std::vector<IsoNode*> kNoNodes;

int32_t roundDown(float value)
{
    return static_cast<int32_t>(std::floor(value));
}

// The distance the map's searches compare: a float sum of squares, its root in double
// precision, rounded to float.
float searchDistance(const kiln::Vec2& from, float x, float y)
{
    const float dx = x - from.x;
    const float dy = y - from.y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

} // namespace

std::unique_ptr<Map> Map::create(int32_t gridWidth, int32_t gridHeight, GraphicScene* scene,
    MapInteractionDelegate* mapDelegate, const std::vector<uint8_t>* availability, int32_t minX, int32_t minY)
{
    if (gridWidth < 0 || gridHeight < 0) {
        OSTREL_LOG_ERROR("Map: refused a grid of %d x %d tiles", gridWidth, gridHeight);
        return nullptr;
    }
    const uint64_t tileCount = static_cast<uint64_t>(gridWidth) * static_cast<uint64_t>(gridHeight);
    if (availability && availability->size() < tileCount) {
        OSTREL_LOG_ERROR("Map: availability of %zu tiles for a grid of %d x %d", availability->size(),
            gridWidth, gridHeight);
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> copy;
    if (availability)
        copy = *availability;
    return std::unique_ptr<Map>(
        new Map(gridWidth, gridHeight, scene, mapDelegate, std::move(copy), minX, minY));
}

Map::Map(int32_t gridWidth_, int32_t gridHeight_, GraphicScene* scene_, MapInteractionDelegate* mapDelegate_,
    std::optional<std::vector<uint8_t>> availability_, int32_t minX_, int32_t minY_)
    : gridWidth(gridWidth_)
    , gridHeight(gridHeight_)
    , minX(minX_)
    , minY(minY_)
    , maxX(minX_ + gridWidth_)
    , maxY(minY_ + gridHeight_)
    , scene(scene_)
    , mapDelegate(mapDelegate_)
    , tiles(static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_))
    , availability(std::move(availability_))
{
    if (scene) {
        scene->retain();
        scene->setMap(this);
    }
}

Map::~Map()
{
    // Nodes first: their destructors reach the scene to forget their touches.
    auto registered = std::move(nodes);
    nodes.clear();
    fallbackNodes.clear();
    tiles.clear();
    for (auto& [identifier, node] : registered)
        delete node;
    if (scene) {
        scene->tearDownMap(this);
        scene->release();
        scene = nullptr;
    }
}

// ---- tiles ----

std::vector<IsoNode*>* Map::tileAt(int32_t x, int32_t y)
{
    if (!isInside(x, y))
        return nullptr;
    return &tiles[static_cast<size_t>(y - minY) * static_cast<size_t>(gridWidth)
        + static_cast<size_t>(x - minX)];
}

const std::vector<IsoNode*>& Map::getNodesAt(int32_t x, int32_t y) const
{
    if (!isInside(x, y))
        return kNoNodes;
    return tiles[static_cast<size_t>(y - minY) * static_cast<size_t>(gridWidth)
        + static_cast<size_t>(x - minX)];
}

bool Map::isTileAvailable(int32_t x, int32_t y) const
{
    if (!isInside(x, y))
        return false;
    if (!availability)
        return true;
    const size_t index
        = static_cast<size_t>(x - minX) * static_cast<size_t>(gridHeight) + static_cast<size_t>(y - minY);
    return (*availability)[index] != 0;
}

bool Map::footprintInside(int32_t x, int32_t y, float width, float length) const
{
    return x < maxX && static_cast<float>(x) - width >= static_cast<float>(minX) && y < maxY
        && static_cast<float>(y) - length >= static_cast<float>(minY);
}

void Map::placeOnTiles(IsoNode* node, int32_t x, int32_t y, bool front)
{
    for (int32_t tx = x; static_cast<float>(tx) > static_cast<float>(x) - node->width; --tx) {
        for (int32_t ty = y; static_cast<float>(ty) > static_cast<float>(y) - node->length; --ty) {
            if (std::vector<IsoNode*>* tile = tileAt(tx, ty)) {
                if (front)
                    tile->insert(tile->begin(), node);
                else
                    tile->push_back(node);
            }
        }
    }
}

void Map::takeOffTiles(IsoNode* node, int32_t x, int32_t y, float width, float length)
{
    for (int32_t tx = x; static_cast<float>(tx) > static_cast<float>(x) - width; --tx) {
        for (int32_t ty = y; static_cast<float>(ty) > static_cast<float>(y) - length; --ty) {
            if (std::vector<IsoNode*>* tile = tileAt(tx, ty))
                std::erase(*tile, node);
        }
    }
}

// ---- nodes ----

IsoNode* Map::addNode(std::unique_ptr<IsoNode> owned, bool front)
{
    if (!owned)
        return nullptr;
    IsoNode* node = owned.get();
    if (node->width < 0 || node->length < 0) {
        OSTREL_LOG_ERROR("Map: refused node %u with a footprint of %g x %g", node->identifier,
            static_cast<double>(node->width), static_cast<double>(node->length));
        return nullptr;
    }
    if (nodes.count(node->identifier) != 0) {
        OSTREL_LOG_ERROR("Map: refused a second node with identifier %u", node->identifier);
        return nullptr;
    }
    const int32_t x = roundDown(node->x);
    const int32_t y = roundDown(node->y);
    nodes.emplace(node->identifier, owned.release());
    node->map = this;
    node->scene = scene;
    if (footprintInside(x, y, node->width, node->length))
        placeOnTiles(node, x, y, front);
    if (node->view && scene && scene->getNodeLayer()) {
        node->view->setPosition(scene->gridToMap(kiln::Vec2(node->x, node->y)));
        if (node->view->getParent())
            node->view->removeFromParentAndCleanup(false);
        scene->getNodeLayer()->addChild(
            node->view, static_cast<float>(static_cast<int>(node->x + node->y - node->width)));
    }
    return node;
}

std::unique_ptr<IsoNode> Map::removeNode(IsoNode* node, bool keepDelegate)
{
    if (!node)
        return nullptr;
    const auto found = nodes.find(node->identifier);
    if (found == nodes.end() || found->second != node)
        return nullptr;
    takeOffTiles(node, roundDown(node->x), roundDown(node->y), node->width, node->length);
    nodes.erase(found);
    const uint32_t identifier = node->identifier;
    fallbackNodes.remove_if([identifier](const IsoNode* n) { return n->identifier == identifier; });
    if (scene)
        scene->forgetNode(node);
    if (!keepDelegate)
        node->setDelegate(nullptr);
    if (node->view)
        node->view->removeFromParentAndCleanup(true);
    node->map = nullptr;
    node->scene = nullptr;
    return std::unique_ptr<IsoNode>(node);
}

IsoNode* Map::getNode(uint32_t identifier) const
{
    const auto found = nodes.find(identifier);
    return found == nodes.end() ? nullptr : found->second;
}

bool Map::moveNode(IsoNode* node, float previousX, float previousY)
{
    if (!node)
        return false;
    takeOffTiles(node, roundDown(previousX), roundDown(previousY), node->width, node->length);
    const int32_t x = roundDown(node->x);
    const int32_t y = roundDown(node->y);
    if (!footprintInside(x, y, node->width, node->length))
        return false;
    placeOnTiles(node, x, y, false);
    bool alone = true;
    for (int32_t tx = x; static_cast<float>(tx) > static_cast<float>(x) - node->width; --tx)
        for (int32_t ty = y; static_cast<float>(ty) > static_cast<float>(y) - node->length; --ty)
            alone = alone && getNodesAt(tx, ty).size() <= 1;
    return alone;
}

void Map::addTouchFallbackNode(IsoNode* node)
{
    if (node)
        fallbackNodes.push_front(node);
}

bool Map::hasUnavailableTile(const IsoNode* node) const
{
    const int32_t x = roundDown(node->x);
    const int32_t y = roundDown(node->y);
    for (int32_t tx = x; static_cast<float>(tx) > static_cast<float>(x) - node->width; --tx)
        for (int32_t ty = y; static_cast<float>(ty) > static_cast<float>(y) - node->length; --ty)
            if (!isTileAvailable(tx, ty))
                return true;
    return false;
}

void Map::centerOnNode(const IsoNode* node)
{
    if (!node || !scene)
        return;
    const kiln::Vec2 p = node->view ? node->getWorldCenter() : scene->gridToWorld(node->getCenterGridPoint());
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    scene->moveBy(kiln::Vec2(-(p.x - window.width / 2), p.y - window.height / 2));
}

void Map::update(float dt)
{
    if (mapDelegate)
        mapDelegate->update(this, dt);
    // A node's update may add or remove nodes: walk a copy of the identifiers.
    std::vector<uint32_t> identifiers;
    identifiers.reserve(nodes.size());
    for (const auto& [identifier, node] : nodes)
        identifiers.push_back(identifier);
    for (uint32_t identifier : identifiers) {
        if (IsoNode* node = getNode(identifier))
            node->update(dt);
    }
}

// ---- searches ----

bool Map::findBestTile(const std::function<float(int32_t x, int32_t y)>& score, kiln::Vec2& out) const
{
    float best = -1.0f;
    int32_t bestX = 0;
    int32_t bestY = 0;
    for (int32_t x = minX; x < maxX; ++x) {
        for (int32_t y = minY; y < maxY; ++y) {
            const float value = score(x, y);
            if (value > best) {
                best = value;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (best == -1.0f)
        return false;
    out = kiln::Vec2(static_cast<float>(bestX), static_cast<float>(bestY));
    return true;
}

bool Map::findFreeArea(int32_t width, int32_t length, const kiln::Vec2& target, kiln::Vec2& out) const
{
    if (width < 0 || length < 0)
        return false;
    const float span = static_cast<float>(gridWidth + gridHeight);
    return findBestTile(
        [&](int32_t x, int32_t y) -> float {
            if (static_cast<int64_t>(x) + width > gridWidth || static_cast<int64_t>(y) + length > gridHeight)
                return -1.0f;
            for (int32_t tx = x; tx > x - width; --tx)
                for (int32_t ty = y; ty > y - length; --ty)
                    if (!getNodesAt(tx, ty).empty() || !isTileAvailable(tx, ty))
                        return -1.0f;
            return span
                - searchDistance(
                    target, static_cast<float>(x + width / 2), static_cast<float>(y + length / 2));
        },
        out);
}

bool Map::findFreeAreaWithMargin(
    int32_t width, int32_t length, const kiln::Vec2& target, kiln::Vec2& out, int32_t margin) const
{
    for (int32_t m = margin; m >= 0; --m) {
        kiln::Vec2 tile;
        if (findFreeArea(width + 2 * m, length + 2 * m, target, tile)) {
            out = tile - kiln::Vec2(static_cast<float>(m), static_cast<float>(m));
            return true;
        }
    }
    return false;
}

IsoNode* Map::findNearestNodeWithKey(uint32_t key, const kiln::Vec2& target) const
{
    const auto hasKey = [key](const IsoNode* node) { return node->key == key; };
    const float span = static_cast<float>(gridWidth + gridHeight);
    kiln::Vec2 tile;
    const bool found = findBestTile(
        [&](int32_t x, int32_t y) -> float {
            const std::vector<IsoNode*>& list = getNodesAt(x, y);
            if (std::none_of(list.begin(), list.end(), hasKey))
                return -1.0f;
            return span - searchDistance(target, static_cast<float>(x), static_cast<float>(y));
        },
        tile);
    if (!found)
        return nullptr;
    const std::vector<IsoNode*>& list
        = getNodesAt(static_cast<int32_t>(tile.x), static_cast<int32_t>(tile.y));
    const auto node = std::find_if(list.begin(), list.end(), hasKey);
    return node == list.end() ? nullptr : *node;
}

void Map::clampNodeToBounds(IsoNode* node) const
{
    if (!node)
        return;
    int32_t x = roundDown(node->x);
    int32_t y = roundDown(node->y);
    const int32_t w = static_cast<int32_t>(node->width);
    const int32_t l = static_cast<int32_t>(node->length);
    const auto place = [&] { node->setGridPosition(static_cast<float>(x), static_cast<float>(y)); };
    if (x - w < minX) {
        x = minX + w;
        place();
    }
    if (y - l < minY) {
        y = minY + l;
        place();
    }
    if (x >= maxX) {
        x = maxX - 1;
        place();
    }
    if (y >= maxY) {
        y = maxY - 1;
        place();
    }
}

} // namespace ostrel
