#include "kiln/base/AutoreleasePool.h"

#include "kiln/base/PoolManager.h"
#include "kiln/base/Ref.h"

#include <algorithm>

namespace kiln {

AutoreleasePool::AutoreleasePool(std::string name)
    : _name(std::move(name))
{
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    _managedObjects.reserve(150);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

} // namespace kiln
