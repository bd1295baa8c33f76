#pragma once

#include "kiln/base/Ref.h"

#include <functional>

namespace ostrel {

// A frame callback for objects that are not nodes: registered with the engine scheduler's
// per-frame update, it calls its function every frame (interval 0) or once each time the
// accumulated time reaches the interval, with that frame's delta. Main thread only.
class KLFuncUpdate : public kiln::Ref {
public:
    KLFuncUpdate();
    ~KLFuncUpdate() override;

    void setFunction(std::function<void(float)> function) { _function = std::move(function); }
    void setInterval(float interval) { _interval = interval; }
    float getInterval() const { return _interval; }
    float getAccumulated() const { return _accumulated; }
    void setPriority(int priority) { _priority = priority; }
    int getPriority() const { return _priority; }
    // The paused flag handed to the scheduler when the object is registered.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }

    // Called by the scheduler with the seconds since the last frame.
    void update(float delta);

private:
    std::function<void(float)> _function;
    float _interval = 0.0f;
    float _accumulated = 0.0f;
    int _priority = 0;
    bool _paused = false;
};

} // namespace ostrel
