#pragma once

#include "kiln/extensions/KLLayerPanZoom.h"
#include "kiln/math/Vec2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kiln {
class Sprite;
namespace extension {
class KLLayerTouchSwallow;
}
} // namespace kiln

// The maze island's map: a pannable, zoomable picture of the island. It holds the
// background taken from the maze's downloaded sheet, five layers (path lines, nodes,
// dragons, clouds, tooltip anchors, at depths 0 to 4) and a touch-blocking layer above
// them (depth 10) that swallows touches while the camera moves. The map's content drawn
// on the layers is the maze island's own. Main thread only.
class MazeIslandMapView : public kiln::extension::KLLayerPanZoom {
public:
    // An action of the map for its controller: the action code and the path it concerns.
    using ActionCallback = std::function<void(int32_t action, int32_t pathId)>;

    static constexpr const char* kBackgroundSheet = "Background/bg-maze-island";
    static constexpr const char* kBackgroundFrame = "bg-maze-island";
    static constexpr float kMinZoomFloor = 0.5f;
    static constexpr float kMaxZoom = 1.02f;
    static constexpr int kLayerCount = 5;
    static constexpr int kTouchBlockerDepth = 10;

    // assetPrefix: the maze's downloaded assets folder (ending in "/"); extent: the map's
    // extent, used to size the map when the sheet has no background.
    ~MazeIslandMapView() override;

    static MazeIslandMapView* create(
        const std::string& assetPrefix, const kiln::Vec2& extent, ActionCallback callback);

    using kiln::extension::KLLayerPanZoom::init;
    bool init(const std::string& assetPrefix, const kiln::Vec2& extent, ActionCallback callback);

    // A point of the map's data (y pointing down) in the layer's space.
    kiln::Vec2 toLayerPoint(const kiln::Vec2& point) const;
    // The map's callback, when set.
    void emitAction(int32_t action, int32_t pathId);

    kiln::Node* getLayer(int index) const;
    kiln::Sprite* getBackground() const { return background; }
    float getBackgroundScale() const { return backgroundScale; }
    kiln::extension::KLLayerTouchSwallow* getTouchBlocker() const { return touchBlocker; }
    // Blocks touches (while the camera moves) or lets them through.
    void setCameraMoving(bool moving);
    bool isCameraMoving() const { return cameraMoving; }

protected:
    MazeIslandMapView() = default;

private:
    void buildBackground(const std::string& assetPrefix, const kiln::Vec2& extent);

    ActionCallback callback;
    kiln::Sprite* background = nullptr;
    std::string backgroundTextureKey;
    float backgroundScale = 1.0f;
    std::array<kiln::Node*, kLayerCount> layers {};
    kiln::extension::KLLayerTouchSwallow* touchBlocker = nullptr;
    bool cameraMoving = false;
};
