#include "ostrel/efk/EffectEmitter.h"

#include "ostrel/efk/Effect.h"

namespace efk {

EffectEmitter* EffectEmitter::create(EffectManager* manager)
{
    return kiln::createAutoreleased(new EffectEmitter(), [manager](EffectEmitter* emitter) {
        if (!emitter->init())
            return false;
        emitter->_manager = manager;
        if (manager)
            manager->retain();
        return true;
    });
}

EffectEmitter::~EffectEmitter()
{
    stop();
    if (_effect)
        _effect->release();
    if (_manager)
        _manager->release();
}

void EffectEmitter::setEffect(Effect* effect)
{
    if (effect == _effect)
        return;
    stop();
    if (effect)
        effect->retain();
    if (_effect)
        _effect->release();
    _effect = effect;
    if (_playOnEnter && isRunning())
        play();
}

void EffectEmitter::setSpeed(float speed)
{
    _speed = speed;
    if (_manager && _handle != EffectManager::kInvalidHandle)
        _manager->setSpeed(_handle, speed);
}

void EffectEmitter::play()
{
    if (!_manager || !_effect)
        return;
    stop();
    int startFrame = 0;
    if (_rememberPlayStart) {
        if (_rememberPending)
            startFrame = static_cast<int>(_rememberedElapsed / (1.0f / EffectManager::kFrameRate));
        else if (!_rememberUsedUp)
            _rememberPending = true;
    }
    const kiln::Vec3 position(getPosition().x, getPosition().y, 0.0f);
    _handle = _manager->play(_effect, position, startFrame);
    _manager->setSpeed(_handle, _speed);
}

void EffectEmitter::stop()
{
    if (_manager && _handle != EffectManager::kInvalidHandle)
        _manager->stop(_handle);
    _handle = EffectManager::kInvalidHandle;
}

bool EffectEmitter::isPlaying() const
{
    return _manager && _handle != EffectManager::kInvalidHandle && _manager->exists(_handle);
}

void EffectEmitter::onEnter()
{
    kiln::Node::onEnter();
    // A used-up remembered start plays again only through looping.
    if (_playOnEnter && !(_rememberPlayStart && _rememberUsedUp && !_looping))
        play();
    scheduleUpdate();
}

void EffectEmitter::onExit()
{
    if (isPlaying())
        stop();
    kiln::Node::onExit();
}

void EffectEmitter::update(float dt)
{
    if (_rememberPlayStart && _rememberPending) {
        _rememberedElapsed += dt;
        if (_rememberedElapsed > _rememberPlayTimeout) {
            _rememberedElapsed = 0.0f;
            _rememberPending = false;
            _rememberUsedUp = true;
        }
    }
    if (_handle == EffectManager::kInvalidHandle || isPlaying())
        return;
    // The instance ended on its own.
    _handle = EffectManager::kInvalidHandle;
    if (_looping) {
        _rememberPending = false;
        _rememberedElapsed = 0.0f;
        play();
    } else if (_removeOnStop) {
        removeFromParent();
    }
}

} // namespace efk
