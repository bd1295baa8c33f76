#include "kiln/base/Ref.h"

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"

#include <cassert>

namespace kiln {

namespace {
// Never reused: incremented before use, so the first object ever built gets 1.
uint32_t g_lastObjectId = 0;
} // namespace

Ref::Ref()
    : _id(++g_lastObjectId)
{
}

Ref::~Ref() = default;

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain on a dead object");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release on a dead object or count below zero");
    --_referenceCount;
    if (_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace kiln
