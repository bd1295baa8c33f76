#pragma once

#include "kiln/2d/TransitionScene.h"

#include <functional>
#include <utility>

namespace kiln {

// A transition of kind T that calls a function when it exits, that is once the director
// has handed over to the incoming scene: after the outgoing scene's `onExit` and the
// incoming scene's `onEnterTransitionDidFinish`, before the transition's cleanup and
// release. Its exit is the plain transition exit, not T's own, so a layer that T put over
// the scenes stays a child until the transition is destroyed. Main thread only.
template <class T> class CallbackTransition : public T {
public:
    using Callback = std::function<void()>;

    // Null when the transition cannot be initialised; the callback is then never called.
    static CallbackTransition* create(float duration, Scene* scene, Callback callback)
    {
        return createAutoreleased(new CallbackTransition(),
            [&](CallbackTransition* t) { return t->initWithDuration(duration, scene, std::move(callback)); });
    }

    using T::initWithDuration;
    virtual bool initWithDuration(float duration, Scene* scene, Callback callback)
    {
        _exitCallback = std::move(callback);
        return TransitionScene::initWithDuration(duration, scene);
    }
    // The same set-up under its other name.
    bool initWithDurationAndCallback(float duration, Scene* scene, Callback callback)
    {
        return initWithDuration(duration, scene, std::move(callback));
    }

    void onExit() override
    {
        TransitionScene::onExit();
        if (_exitCallback)
            _exitCallback();
    }

protected:
    CallbackTransition() = default;

    Callback _exitCallback;
};

} // namespace kiln
