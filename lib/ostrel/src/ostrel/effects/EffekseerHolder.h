#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace efk {
class Effect;
class EffectManager;
} // namespace efk

namespace ostrel {

// The process-wide holder of the effect manager and of the cache of loaded effects.
// Effects are cached under their path without extension, with the time of last use;
// the per-frame update checks every `idleInterval` seconds of frame time and releases
// the effects that have been idle longer than that and that no emitter holds. The
// manager's distortion pass is on while at least one cached effect uses it.
// Main thread only.
class EffekseerHolder {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static EffekseerHolder& instance();

    // Creates the manager for the director's visible size and schedules the per-frame
    // update (priority 0), once.
    void init();
    // Unschedules the update and releases the manager.
    void release();
    // release, then empties the cache (releasing every effect).
    void cleanup();
    // Per-frame: the idle check, the running scene's camera matrices, the manager's step.
    void update(float dt);

    // The cached effect for the path, else a newly loaded one; null for an empty path,
    // an extension other than none, "efk" and "zip", or a file that cannot be loaded.
    // The archive "<path>.zip" is mounted when it exists, then "<path>.efk" is read.
    efk::Effect* getEffect(const std::string& path);
    bool hasEffect(const std::string& path) const;
    // Releases the effects idle longer than the interval that only the cache holds.
    void purge();

    efk::EffectManager* getEffectManager() const { return _effectManager; }
    int getDistortionEffectCount() const { return _distortionEffectCount; }
    size_t getCachedEffectCount() const { return _effects.size(); }
    int64_t getIdleInterval() const { return _idleInterval; }

    // The clock of the idle check (the steady clock unless replaced; tests move time).
    void setClock(Clock clock);

private:
    struct Entry {
        std::chrono::steady_clock::time_point lastUse;
        efk::Effect* effect = nullptr; // retained
    };

    EffekseerHolder() = default;
    std::chrono::steady_clock::time_point now() const;
    void forget(std::map<std::string, Entry>::iterator entry);

    efk::EffectManager* _effectManager = nullptr; // retained
    int _distortionEffectCount = 0;
    std::map<std::string, Entry> _effects;
    int64_t _idleInterval = 10;
    float _idleClock = 0.0f;
    Clock _clock;
};

// Splits "dir/name.ext" into ("dir/name", "ext"); no extension gives ("dir/name", "").
std::pair<std::string, std::string> splitEffectPath(const std::string& path);

} // namespace ostrel
