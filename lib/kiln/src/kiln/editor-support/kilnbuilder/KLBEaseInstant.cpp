#include "kiln/editor-support/kilnbuilder/KLBEaseInstant.h"

namespace kiln::kilnbuilder {

KLBEaseInstant* KLBEaseInstant::create(ActionInterval* action)
{
    auto* ease = new KLBEaseInstant();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

KLBEaseInstant* KLBEaseInstant::clone() const
{
    return _inner ? KLBEaseInstant::create(_inner->clone()) : nullptr;
}

KLBEaseInstant* KLBEaseInstant::reverse() const
{
    return _inner ? KLBEaseInstant::create(_inner->reverse()) : nullptr;
}

void KLBEaseInstant::update(float time)
{
    if (_inner) {
        _inner->update(time < 0 ? 0.0f : 1.0f);
    }
}

} // namespace kiln::kilnbuilder
