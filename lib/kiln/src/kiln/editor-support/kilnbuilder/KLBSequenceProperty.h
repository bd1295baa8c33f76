#pragma once

// One timeline track: a property name, its type code and its keyframes in file order.
// Main thread only.

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/editor-support/kilnbuilder/KLBKeyframe.h"

#include <string>

namespace kiln::kilnbuilder {

class KLBSequenceProperty : public Ref {
public:
    virtual bool init() { return true; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    kiln::Vector<KLBKeyframe*>& getKeyframes() { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    kiln::Vector<KLBKeyframe*> _keyframes;
};

} // namespace kiln::kilnbuilder
