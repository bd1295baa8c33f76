#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec3.h"

#include <map>

namespace efk {

class Effect;

// Plays effects: each play makes an instance, named by a handle, that runs for its
// effect's duration at its own speed and is dropped when it ends or is stopped. Keeps
// the projection and camera matrices it is given for drawing and whether the
// distortion pass is on. Main thread only; step it once per frame with `update`.
class EffectManager : public kiln::Ref {
public:
    using Handle = int;
    static constexpr Handle kInvalidHandle = -1;
    // Frames per second of effect time: a start frame is frame / 60 seconds in.
    static constexpr float kFrameRate = 60.0f;

    static EffectManager* create(const kiln::Size& visibleSize);
    ~EffectManager() override;

    // Advances every instance by dt times its speed; instances past their end are dropped.
    void update(float dt);

    // A new instance starting `startFrame` frames in; kInvalidHandle for a null effect.
    Handle play(Effect* effect, const kiln::Vec3& position, int startFrame = 0);
    void stop(Handle handle);
    void stopAll();
    bool exists(Handle handle) const;
    void setSpeed(Handle handle, float speed);
    float getSpeed(Handle handle) const;
    void setLocation(Handle handle, const kiln::Vec3& position);
    // Seconds of effect time the instance has run; 0 for an unknown handle.
    float getElapsed(Handle handle) const;
    size_t getInstanceCount() const { return _instances.size(); }

    void setProjectionMatrix(const kiln::Mat4& matrix) { _projection = matrix; }
    const kiln::Mat4& getProjectionMatrix() const { return _projection; }
    void setCameraMatrix(const kiln::Mat4& matrix) { _camera = matrix; }
    const kiln::Mat4& getCameraMatrix() const { return _camera; }
    void setDistortionEnabled(bool enabled) { _distortion = enabled; }
    bool isDistortionEnabled() const { return _distortion; }
    const kiln::Size& getVisibleSize() const { return _visibleSize; }

private:
    struct Instance {
        Effect* effect = nullptr; // retained
        float elapsed = 0.0f;
        float speed = 1.0f;
        kiln::Vec3 position;
    };

    EffectManager() = default;

    kiln::Size _visibleSize;
    kiln::Mat4 _projection;
    kiln::Mat4 _camera;
    bool _distortion = false;
    Handle _nextHandle = 0;
    std::map<Handle, Instance> _instances;
};

} // namespace efk
