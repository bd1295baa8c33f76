#pragma once

#include "kiln/2d/TransitionScene.h"

namespace kiln {

// Fades the outgoing scene to a colour (black) over half the duration, swaps the scenes
// and fades the colour away over the other half. The colour layer lies over both scenes
// at z-order 2 with the tag `kSceneFade`. Main thread only.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade();

    Color4B _color { 0, 0, 0, 0 };
};

} // namespace kiln
