#pragma once

// One keyframe of a layout timeline track: time, easing and the value the property has
// at that time (a sprite frame is held as the object). Main thread only.

#include "kiln/base/Ref.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Value.h"

namespace kiln::kilnbuilder {

class KLBKeyframe : public Ref {
public:
    const Value& getValue() const { return _value; }
    void setValue(const Value& value) { _value = value; }
    Ref* getObject() const { return _object.get(); }
    void setObject(Ref* object) { _object = object; }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    int getEasingType() const { return _easingType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    float getEasingOpt() const { return _easingOpt; }
    void setEasingOpt(float easingOpt) { _easingOpt = easingOpt; }

private:
    Value _value;
    RefPtr<Ref> _object;
    float _time = 0;
    int _easingType = 0;
    float _easingOpt = 0;
};

} // namespace kiln::kilnbuilder
