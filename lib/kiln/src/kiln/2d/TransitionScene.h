#pragma once

#include "kiln/2d/Scene.h"

namespace kiln {

// A scene that the director runs in place of the current one for a while: it holds the
// outgoing and the incoming scene (both retained), draws both, and once its animation calls
// `finish` hands over to the incoming scene on the next scheduler tick. It enters the
// incoming scene itself and exits the outgoing one; the director leaves both alone while
// a transition is involved.
//
// From `onEnter` to `onExit` the event dispatcher's touch lock is held once, so new touches
// are dropped while touches claimed before still end. The lock is given back exactly once:
// at `onExit`, at a director reset, or when the transition is destroyed without an exit, so
// input is never left switched off by a transition that did not run to its end.
// Main thread only.
class TransitionScene : public Scene {
public:
    // Tag of the layer that fading transitions put over both scenes.
    static constexpr int kSceneFade = static_cast<int>(0xFADEFADEu);

    static TransitionScene* create(float duration, Scene* scene);

    ~TransitionScene() override;

    bool isTransitionScene() const override { return true; }

    // The caller passes a scene other than the one running. With no running scene the
    // outgoing scene is a new empty scene, which never receives `onEnter`.
    virtual bool initWithDuration(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Puts both scenes back in their rest placement and schedules the hand-over.
    void finish();
    // The incoming scene becomes visible, the outgoing one invisible.
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }
    bool holdsTouchLock() const { return _holdsTouchLock; }

protected:
    TransitionScene();

    // Decides which scene is drawn on top; called once by `initWithDuration`.
    virtual void sceneOrder();
    // The scheduled hand-over to the incoming scene.
    void setNewScene(float dt);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;

private:
    void takeTouchLock();
    void releaseTouchLock();

    bool _holdsTouchLock = false;
    // Gives the lock back when the director resets mid-transition.
    EventListenerCustom* _resetListener = nullptr;
};

} // namespace kiln
