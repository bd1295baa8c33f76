#include "kiln/editor-support/kilnbuilder/KLBSetSpriteFrame.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"

namespace kiln::kilnbuilder {

KLBSetSpriteFrame* KLBSetSpriteFrame::create(SpriteFrame* spriteFrame)
{
    auto* action = new KLBSetSpriteFrame();
    action->_spriteFrame = spriteFrame;
    if (spriteFrame != nullptr) {
        spriteFrame->retain();
    }
    action->autorelease();
    return action;
}

KLBSetSpriteFrame::~KLBSetSpriteFrame()
{
    if (_spriteFrame != nullptr) {
        _spriteFrame->release();
    }
}

KLBSetSpriteFrame* KLBSetSpriteFrame::clone() const
{
    return create(_spriteFrame);
}

void KLBSetSpriteFrame::update(float)
{
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) {
        sprite->setSpriteFrame(_spriteFrame);
    }
}

} // namespace kiln::kilnbuilder
