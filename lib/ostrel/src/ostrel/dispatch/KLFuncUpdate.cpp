#include "ostrel/dispatch/KLFuncUpdate.h"

namespace ostrel {

KLFuncUpdate::KLFuncUpdate() = default;

KLFuncUpdate::~KLFuncUpdate() = default;

void KLFuncUpdate::update(float delta)
{
    if (_interval == 0.0f) {
        if (_function) {
            _function(delta);
        }
        return;
    }
    _accumulated += delta;
    if (_accumulated < _interval) {
        return;
    }
    // One interval per frame, however many have passed: a backlog calls back on later frames.
    _accumulated -= _interval;
    if (_function) {
        _function(delta);
    }
}

} // namespace ostrel
