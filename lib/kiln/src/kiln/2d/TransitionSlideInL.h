#pragma once

#include "kiln/2d/TransitionEaseScene.h"
#include "kiln/2d/TransitionScene.h"

namespace kiln {

// Slides the incoming scene in from the left while the outgoing scene moves out to the
// right, both with an ease-out of rate 2. The move is w - 0.5 points (w the window width),
// half a point short of the full width. The outgoing scene is drawn over the incoming one.
// Main thread only.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

    void onEnter() override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    TransitionSlideInL();

    void sceneOrder() override;
    // The window width less half a point.
    float slideDistance() const;
    // A new move across the screen over the duration.
    virtual ActionInterval* action();
    // Puts the incoming scene at its start.
    virtual void initScenes();
};

} // namespace kiln
