#include "ostrel/efk/EffectManager.h"

#include "ostrel/efk/Effect.h"

namespace efk {

EffectManager* EffectManager::create(const kiln::Size& visibleSize)
{
    auto* manager = new EffectManager();
    manager->_visibleSize = visibleSize;
    manager->autorelease();
    return manager;
}

EffectManager::~EffectManager()
{
    stopAll();
}

void EffectManager::update(float dt)
{
    for (auto it = _instances.begin(); it != _instances.end();) {
        Instance& instance = it->second;
        instance.elapsed += dt * instance.speed;
        if (instance.elapsed >= instance.effect->getDuration()) {
            instance.effect->release();
            it = _instances.erase(it);
        } else {
            ++it;
        }
    }
}

EffectManager::Handle EffectManager::play(Effect* effect, const kiln::Vec3& position, int startFrame)
{
    if (!effect)
        return kInvalidHandle;
    effect->retain();
    const Handle handle = _nextHandle++;
    Instance& instance = _instances[handle];
    instance.effect = effect;
    instance.position = position;
    instance.elapsed = startFrame > 0 ? static_cast<float>(startFrame) / kFrameRate : 0.0f;
    return handle;
}

void EffectManager::stop(Handle handle)
{
    auto it = _instances.find(handle);
    if (it == _instances.end())
        return;
    it->second.effect->release();
    _instances.erase(it);
}

void EffectManager::stopAll()
{
    for (auto& entry : _instances)
        entry.second.effect->release();
    _instances.clear();
}

bool EffectManager::exists(Handle handle) const
{
    return _instances.count(handle) != 0;
}

void EffectManager::setSpeed(Handle handle, float speed)
{
    if (auto it = _instances.find(handle); it != _instances.end())
        it->second.speed = speed;
}

float EffectManager::getSpeed(Handle handle) const
{
    auto it = _instances.find(handle);
    return it == _instances.end() ? 0.0f : it->second.speed;
}

void EffectManager::setLocation(Handle handle, const kiln::Vec3& position)
{
    if (auto it = _instances.find(handle); it != _instances.end())
        it->second.position = position;
}

float EffectManager::getElapsed(Handle handle) const
{
    auto it = _instances.find(handle);
    return it == _instances.end() ? 0.0f : it->second.elapsed;
}

} // namespace efk
