#pragma once

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}

// A horizontal bar drawn from three sprites (background, fill and frame) whose fill width
// follows a percentage between a minimum fill width and the bar width. A new bar has no
// sprites and all sizes 0 until it is initialised. Main thread only.
class CVProgressBar : public kiln::Node {
public:
    CVProgressBar();
    ~CVProgressBar() override;

    kiln::Sprite* getFillSprite() const { return _fill; }
    kiln::Sprite* getBackgroundSprite() const { return _background; }
    kiln::Sprite* getFrameSprite() const { return _frame; }
    float getBarWidth() const { return _barWidth; }
    float getBarHeight() const { return _barHeight; }
    float getMinFillWidth() const { return _minFillWidth; }

protected:
    // Children of the bar while it has them; not retained beyond that.
    kiln::Sprite* _fill = nullptr;
    kiln::Sprite* _background = nullptr;
    kiln::Sprite* _frame = nullptr;
    float _barWidth = 0.0f;
    float _barHeight = 0.0f;
    float _minFillWidth = 0.0f;
};
