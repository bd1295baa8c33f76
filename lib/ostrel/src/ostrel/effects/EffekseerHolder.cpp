#include "ostrel/effects/EffekseerHolder.h"

#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/efk/Effect.h"
#include "ostrel/efk/EffectManager.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Camera.h"

namespace ostrel {

std::pair<std::string, std::string> splitEffectPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return { path, "" };
    return { path.substr(0, dot), path.substr(dot + 1) };
}

EffekseerHolder& EffekseerHolder::instance()
{
    static EffekseerHolder holder;
    return holder;
}

void EffekseerHolder::init()
{
    if (_effectManager)
        return;
    kiln::Director* director = kiln::Director::getInstance();
    _effectManager = efk::EffectManager::create(director->getVisibleSize());
    _effectManager->retain();
    _effectManager->setDistortionEnabled(_distortionEffectCount > 0);
    _idleClock = 0.0f;
    director->getScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, 0, false);
}

void EffekseerHolder::release()
{
    if (kiln::Director* director = kiln::Director::getInstanceIfExists())
        director->getScheduler()->unscheduleUpdate(this);
    if (_effectManager) {
        _effectManager->release();
        _effectManager = nullptr;
    }
}

void EffekseerHolder::cleanup()
{
    release();
    for (auto& entry : _effects)
        entry.second.effect->release();
    _effects.clear();
    _distortionEffectCount = 0;
    _idleClock = 0.0f;
}

void EffekseerHolder::update(float dt)
{
    _idleClock += dt;
    if (_idleClock >= static_cast<float>(_idleInterval)) {
        purge();
        _idleClock = 0.0f;
    }
    if (!_effectManager)
        return;
    if (kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene()) {
        if (kiln::Camera* camera = scene->getDefaultCamera()) {
            _effectManager->setProjectionMatrix(camera->getProjectionMatrix());
            _effectManager->setCameraMatrix(camera->getViewMatrix());
        }
    }
    _effectManager->update(dt);
}

efk::Effect* EffekseerHolder::getEffect(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const auto [key, extension] = splitEffectPath(path);
    const auto time = now();
    if (auto cached = _effects.find(key); cached != _effects.end()) {
        cached->second.lastUse = time;
        return cached->second.effect;
    }
    if (!extension.empty() && extension != "zip" && extension != "efk")
        return nullptr;
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::string archive = files->fullPathForFilename(key + ".zip");
    if (!archive.empty() && files->isFileExist(archive))
        BundleRegistry::instance()->mount(archive);
    efk::Effect* effect = efk::Effect::create(key + ".efk", 1.0f);
    if (!effect)
        return nullptr;
    if (effect->isDistortionUsed()) {
        ++_distortionEffectCount;
        if (_effectManager)
            _effectManager->setDistortionEnabled(true);
    }
    effect->retain();
    _effects[key] = Entry { time, effect };
    return effect;
}

bool EffekseerHolder::hasEffect(const std::string& path) const
{
    return _effects.count(splitEffectPath(path).first) != 0;
}

void EffekseerHolder::purge()
{
    const auto time = now();
    const auto idle = std::chrono::seconds(_idleInterval);
    for (auto it = _effects.begin(); it != _effects.end();) {
        auto next = std::next(it);
        if (time - it->second.lastUse > idle && it->second.effect->getReferenceCount() == 1)
            forget(it);
        it = next;
    }
}

void EffekseerHolder::forget(std::map<std::string, Entry>::iterator entry)
{
    efk::Effect* effect = entry->second.effect;
    _effects.erase(entry);
    if (effect->isDistortionUsed() && _distortionEffectCount > 0 && --_distortionEffectCount == 0
        && _effectManager)
        _effectManager->setDistortionEnabled(false);
    effect->release();
}

void EffekseerHolder::setClock(Clock clock)
{
    _clock = std::move(clock);
}

std::chrono::steady_clock::time_point EffekseerHolder::now() const
{
    return _clock ? _clock() : std::chrono::steady_clock::now();
}

} // namespace ostrel
