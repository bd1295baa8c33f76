#pragma once

// A "displayFrame" keyframe of a layout timeline: sets its frame (retained; may be null)
// on the target sprite when the timeline reaches it. A target that is no sprite is left
// alone. Main thread only.

#include "kiln/2d/ActionInstant.h"

namespace kiln {
class SpriteFrame;
}

namespace kiln::kilnbuilder {

class KLBSetSpriteFrame : public ActionInstant {
public:
    static KLBSetSpriteFrame* create(SpriteFrame* spriteFrame);
    ~KLBSetSpriteFrame() override;

    KLBSetSpriteFrame* clone() const override;
    void update(float time) override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }

private:
    SpriteFrame* _spriteFrame = nullptr;
};

} // namespace kiln::kilnbuilder
