#pragma once

#include "kiln/2d/TransitionSlideInL.h"

namespace kiln {

// The slide from the right: the incoming scene starts at the right edge, both scenes move
// left, and the incoming scene is drawn over the outgoing one. Main thread only.
class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    TransitionSlideInR();

    void sceneOrder() override;
    ActionInterval* action() override;
    void initScenes() override;
};

} // namespace kiln
