#include "kiln/base/PoolManager.h"

#include "kiln/base/AutoreleasePool.h"

#include <cassert>

namespace kiln {

namespace {
PoolManager* s_singleInstance = nullptr;
} // namespace

PoolManager* PoolManager::getInstance()
{
    if (!s_singleInstance) {
        s_singleInstance = new PoolManager();
        // Registers itself as the current pool through push().
        new AutoreleasePool("kiln autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance()
{
    if (!s_singleInstance) {
        return;
    }
    while (!s_singleInstance->_releasePoolStack.empty()) {
        // The pool's destructor clears it and pops it from the stack.
        delete s_singleInstance->_releasePoolStack.back();
    }
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager()
{
    _releasePoolStack.reserve(10);
}

PoolManager::~PoolManager() = default;

AutoreleasePool* PoolManager::getCurrentPool() const
{
    assert(!_releasePoolStack.empty());
    return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(const Ref* object) const
{
    for (const AutoreleasePool* pool : _releasePoolStack) {
        if (pool->contains(object)) {
            return true;
        }
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop()
{
    assert(!_releasePoolStack.empty());
    _releasePoolStack.pop_back();
}

} // namespace kiln
