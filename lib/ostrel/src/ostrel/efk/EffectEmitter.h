#pragma once

#include "ostrel/efk/EffectManager.h"

#include "kiln/2d/Node.h"

namespace efk {

class Effect;

// A scene node that plays one effect through the manager at its position. With
// "play on enter" it starts when it enters the scene; leaving the scene stops what it
// plays. A looping emitter plays again when the effect ends; with "remove on stop" it
// removes itself when the effect ends without looping. With "remember play start" a
// play resumes from the time that has passed since the first play, until that time
// exceeds the remembered-start timeout: then the remembered start is used up and the
// emitter plays again only when it loops. Holds its effect and the manager. Main
// thread only.
class EffectEmitter : public kiln::Node {
public:
    static EffectEmitter* create(EffectManager* manager);
    ~EffectEmitter() override;

    // Stops the current effect's instance and takes the new effect; with "play on enter"
    // and the emitter in a running scene, the new effect plays at once.
    void setEffect(Effect* effect);
    Effect* getEffect() const { return _effect; }
    EffectManager* getManager() const { return _manager; }

    void setPlayOnEnter(bool value) { _playOnEnter = value; }
    bool isPlayOnEnter() const { return _playOnEnter; }
    void setIsLooping(bool value) { _looping = value; }
    bool isLooping() const { return _looping; }
    void setRemoveOnStop(bool value) { _removeOnStop = value; }
    bool isRemoveOnStop() const { return _removeOnStop; }
    void setRememberPlayStart(bool value) { _rememberPlayStart = value; }
    bool isRememberPlayStart() const { return _rememberPlayStart; }
    void setRememberPlayTimeout(float seconds) { _rememberPlayTimeout = seconds; }
    float getRememberPlayTimeout() const { return _rememberPlayTimeout; }
    void setSpeed(float speed);
    float getSpeed() const { return _speed; }

    // Starts the effect (from the remembered start when one is pending).
    void play();
    void stop();
    bool isPlaying() const;
    EffectManager::Handle getHandle() const { return _handle; }
    // Seconds counted for the remembered start.
    float getRememberedElapsed() const { return _rememberedElapsed; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    EffectEmitter() = default;

    EffectManager* _manager = nullptr; // retained
    Effect* _effect = nullptr; // retained
    EffectManager::Handle _handle = EffectManager::kInvalidHandle;
    bool _playOnEnter = false;
    bool _looping = false;
    bool _removeOnStop = false;
    bool _rememberPlayStart = false;
    float _rememberPlayTimeout = 0.0f;
    float _speed = 1.0f;
    // The remembered start: pending from the first play until used up.
    bool _rememberPending = false;
    bool _rememberUsedUp = false;
    float _rememberedElapsed = 0.0f;
};

} // namespace efk
