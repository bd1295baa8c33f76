#pragma once

// Told by a layout's animation manager when one of its timelines has completed.

namespace kiln::kilnbuilder {

class KLBAnimationManagerDelegate {
public:
    virtual ~KLBAnimationManagerDelegate() { }
    virtual void completedAnimationSequenceNamed(const char* name) = 0;
};

} // namespace kiln::kilnbuilder
