#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Vec2.h"

namespace kiln {

// One contact (a finger, or the left mouse button on the desktop). Points are in
// window coordinates (origin top left, y down, design units); the location getters
// convert them to GL coordinates through the director. Main thread only.
class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

    // The first call also sets the start and previous point, so the first delta is zero.
    void setTouchInfo(int id, float x, float y);
    void setTouchInfo(int id, float x, float y, float force, float maxForce);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    float _curForce = 0.f;
    float _maxForce = 0.f;
};

} // namespace kiln
