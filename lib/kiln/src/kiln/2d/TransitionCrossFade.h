#pragma once

#include "kiln/2d/TransitionScene.h"

namespace kiln {

// Blends a snapshot of the outgoing scene away over a snapshot of the incoming one; the
// live scenes are not drawn while it runs. When a snapshot cannot be made the transition
// hands over at once (so the touch lock is given back). Main thread only.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TransitionCrossFade();
};

} // namespace kiln
