#pragma once

#include "kiln/2d/LayerColor.h"

namespace kiln {
class EventListenerTouchOneByOne;
}

namespace kiln::extension {

// A black colour layer that claims and swallows every touch reaching it, used under
// popups and overlays to block the scene below. The opacity asked for is scaled by an
// opacity factor (0 at creation, so the layer is invisible but still blocks). Touches
// can be let through without giving up the listener. Main thread only.
class KLLayerTouchSwallow : public LayerColor {
public:
    static KLLayerTouchSwallow* create();

    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    // Remembers the opacity asked for and shows it scaled by the opacity factor.
    void setOpacity(uint8_t opacity) override;

    void setOpacityFactor(float factor);
    float getOpacityFactor() const { return opacityFactor; }
    uint8_t getRequestedOpacity() const { return requestedOpacity; }
    // True: the listener leaves the dispatcher (touches reach what lies below);
    // false: it is added again. Nothing when the value is unchanged.
    void setTouchPassThrough(bool pass);
    bool isTouchPassThrough() const { return passTouches; }
    EventListenerTouchOneByOne* getSwallowListener() const { return swallowListener; }

protected:
    KLLayerTouchSwallow() = default;
    ~KLLayerTouchSwallow() override;

private:
    uint8_t requestedOpacity = 255;
    float opacityFactor = 0.0f;
    bool passTouches = false;
    EventListenerTouchOneByOne* swallowListener = nullptr;
};

} // namespace kiln::extension
