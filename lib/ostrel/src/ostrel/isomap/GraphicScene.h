#pragma once

#include "kiln/2d/Scene.h"
#include "kiln/math/Vec2.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kiln {
class EventListenerMouse;
class EventListenerTouchAllAtOnce;
class Layer;
class Touch;
} // namespace kiln

namespace ostrel {

class IsoNode;
class KLFuncUpdate;
class Map;
class TouchMaskCache;

// The engine scene that shows an isometric map: a map node (the world; its position is
// the camera offset, its scale the zoom) holding the layer of node views, the isometric
// projection, zoom limits and scroll bounds, and the touch and wheel input that it routes
// to the map's nodes: a touch that began on a node and ends without moving is a tap on it,
// one-finger drags pan (gliding on after a quick release) or drag a node that accepts it,
// two fingers zoom about their midpoint and the wheel zooms about the pointer. Optional
// hit masks make node hits pixel-exact. Points given to node events are tile points on the
// grid. Main thread only.
class GraphicScene : public kiln::Scene {
public:
    // 0: the scene schedules its own update; 1: an update callback object does.
    static GraphicScene* create(int32_t updateMode);

    // The scene's own initialisation (content size = window size); the layer (if any)
    // becomes the background, drawn behind the map.
    using kiln::Scene::init;
    bool init(kiln::Layer* layer);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    virtual void zoomBy(float amount, const kiln::Vec2& anchor);
    virtual void onDoubleTap();

    // Replaces the map node (a new empty node layer goes into it) and stores the projection,
    // the zoom limits and the scroll bounds (in map node coordinates).
    void setMapNode(float isoScaleX, float isoScaleY, float minZoom, float maxZoom, float boundsLeft,
        float boundsBottom, float boundsRight, float boundsTop, kiln::Node* mapNode);

    // ((x - y) * isoScaleX, -(x + y) * isoScaleY), in map node coordinates.
    kiln::Vec2 gridToMap(const kiln::Vec2& grid) const;
    // The grid point's screen position (origin top left).
    kiln::Vec2 gridToWorld(const kiln::Vec2& grid) const;
    // The tile of a map node point: the inverse of gridToMap, rounded up.
    kiln::Vec2 mapToGrid(const kiln::Vec2& point) const;
    // The tile under the middle of the scene.
    kiln::Vec2 getCenterTile() const;

    // Clamped to the zoom limits (at least 0.01 with a free camera); the anchor (a world
    // point) keeps its place; zoom listeners and the map delegate hear the new scale.
    void setZoom(float scale, const kiln::Vec2& anchor);
    // Moves the camera, then keeps the scroll bounds over the scene (centred when they are
    // narrower), unless the camera is free.
    void moveBy(const kiln::Vec2& delta);

    // One callback per owner: a second one replaces the first.
    void addZoomListener(const void* owner, std::function<void(float)> callback);
    void removeZoomListener(const void* owner);
    // Takes sole ownership of the table (the previous one is deleted); null turns
    // pixel-exact hits off.
    void setHitMasks(std::unique_ptr<TouchMaskCache> masks);
    TouchMaskCache* getHitMasks() const { return hitMasks.get(); }

    float getIsoScaleX() const { return isoScaleX; }
    float getIsoScaleY() const { return isoScaleY; }
    float getMinZoom() const { return minZoom; }
    float getMaxZoom() const { return maxZoom; }
    kiln::Node* getMapNode() const { return mapNode; }
    kiln::Layer* getNodeLayer() const { return nodeLayer; }
    kiln::Layer* getBackgroundLayer() const { return backgroundLayer; }
    Map* getMap() const { return map; }
    int32_t getUpdateMode() const { return updateMode; }
    void setPanEnabled(bool enabled) { panEnabled = enabled; }
    bool isPanEnabled() const { return panEnabled; }
    void setFreeCamera(bool free) { freeCamera = free; }
    bool isFreeCamera() const { return freeCamera; }
    // Seconds between two releases that make a double tap; 0 turns double taps off.
    void setDoubleTapInterval(double seconds) { doubleTapInterval = seconds; }
    bool isGliding() const { return gliding; }
    bool isDragging() const { return dragging; }
    IsoNode* getDraggedNode() const { return draggedNode; }
    size_t getActiveTouchCount() const { return activeTouches.size(); }

    // Called by the map and its nodes.
    void setMap(Map* value) { map = value; }
    void forgetNode(const IsoNode* node);
    // Undoes the map's hold on the scene when the map goes: node views, update, listeners,
    // hit masks and touches.
    void tearDownMap(const Map* owner);

    static constexpr float kGlideWindow = 0.1f; // seconds from the last pan step to a glide
    static constexpr float kGlideDuration = 0.5f;

protected:
    explicit GraphicScene(int32_t updateMode);
    ~GraphicScene() override;

    using TimePoint = std::chrono::steady_clock::time_point;

    void onTouchesBegan(const std::vector<kiln::Touch*>& touches);
    void onTouchesMoved(const std::vector<kiln::Touch*>& touches);
    void onTouchesEnded(const std::vector<kiln::Touch*>& touches);
    void onTouchesCancelled(const std::vector<kiln::Touch*>& touches);
    // The tile point under a world point.
    kiln::Vec2 tileAt(const kiln::Vec2& world) const;
    IsoNode* findTouchedNode(const kiln::Vec2& world) const;
    bool hitsMask(IsoNode* node, const kiln::Vec2& world) const;
    void addListeners();
    void removeListeners();
    void removeActiveTouch(kiln::Touch* touch);
    void clearTouches();

    kiln::Node* mapNode = nullptr;
    kiln::Layer* backgroundLayer = nullptr;
    kiln::Layer* nodeLayer = nullptr;
    std::map<int, IsoNode*> touchedNodes;
    bool moved = false;
    bool panEnabled = true;
    bool dragging = false;
    IsoNode* draggedNode = nullptr;
    Map* map = nullptr;
    std::unique_ptr<TouchMaskCache> hitMasks;
    std::array<kiln::Vec2, 33> neighbourOffsets;
    std::vector<kiln::Touch*> activeTouches; // retained
    kiln::EventListenerTouchAllAtOnce* touchListener = nullptr;
    kiln::EventListenerMouse* mouseListener = nullptr;
    float isoScaleX = 1.0f;
    float isoScaleY = 1.0f;
    float minZoom = 1.0f;
    float maxZoom = 1.0f;
    bool freeCamera = false;
    bool gliding = false;
    float glideElapsed = 0.0f;
    kiln::Vec2 glideVelocity;
    std::array<kiln::Vec2, 5> moveSamples;
    int moveSampleIndex = 0;
    TimePoint lastMoveTime;
    float boundsLeft = 0.0f;
    float boundsBottom = 0.0f;
    float boundsRight = 0.0f;
    float boundsTop = 0.0f;
    int32_t updateMode = 0;
    TimePoint lastTapTime;
    double doubleTapInterval = 0.0;
    std::map<const void*, std::function<void(float)>> zoomListeners;
    KLFuncUpdate* updateCallback = nullptr; // update mode 1; retained
};

} // namespace ostrel
