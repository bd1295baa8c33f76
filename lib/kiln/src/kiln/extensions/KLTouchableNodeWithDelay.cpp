#include "kiln/extensions/KLTouchableNodeWithDelay.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Touch.h"

namespace kiln::extension {

KLTouchableNodeWithDelay* KLTouchableNodeWithDelay::create()
{
    auto* node = new KLTouchableNodeWithDelay();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

KLTouchableNodeWithDelay::~KLTouchableNodeWithDelay()
{
    if (pendingAction) {
        pendingAction->release();
        pendingAction = nullptr;
    }
}

bool KLTouchableNodeWithDelay::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (!onPress || !enabled || !touch)
        return false;
    Vec2 point = touch->getLocation();
    if (Node* parent = getParent())
        point = parent->convertToNodeSpace(point);
    if (!getBoundingBox().containsPoint(point))
        return false;

    if (delay > 0.0f) {
        clearPendingAction();
        // The callback reads the member at call time, so a press replaced in between
        // is the one that runs.
        Action* sequence = Sequence::create(DelayTime::create(delay), CallFunc::create([this] {
            if (pendingAction) {
                pendingAction->release();
                pendingAction = nullptr;
            }
            if (onPress)
                onPress();
        }));
        sequence->retain();
        pendingAction = sequence;
        runAction(sequence);
    } else {
        onPress();
    }
    return true;
}

void KLTouchableNodeWithDelay::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    clearPendingAction();
    if (onRelease)
        onRelease();
}

void KLTouchableNodeWithDelay::clearPendingAction()
{
    if (!pendingAction)
        return;
    stopAction(pendingAction);
    pendingAction->release();
    pendingAction = nullptr;
}

void KLTouchableNodeWithDelay::setContentSize(const Size& size)
{
    KLTouchable::setContentSize(size);
}

} // namespace kiln::extension
