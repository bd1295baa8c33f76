#include "ostrel/skeleton/ISkeleton.h"

#include "kiln/renderer/GLProgramState.h"
#include "ostrel/skeleton/IFrameTimeStatistics.h"
#include "ostrel/skeleton/ISkeletonLoader.h"
#include "ostrel/skeleton/SkeletonWaitTable.h"

#include <chrono>
#include <random>

namespace ostrel {

void ISkeletonDelegate::onSkeletonEvent(ISkeleton*, const std::string&, const std::string&) { }
void ISkeletonDelegate::onAnimationEnd(ISkeleton*, const std::string&) { }
void ISkeletonDelegate::onAnimationStart(ISkeleton*, const std::string&) { }
void ISkeletonDelegate::onAnimationLoop(ISkeleton*, const std::string&) { }

ISkeleton::~ISkeleton()
{
    for (auto& request : _requests)
        request.cancel();
    if (_placeholder)
        _placeholder->release();
}

bool ISkeleton::init(ISkeletonLoader* loader, const std::string& name, const std::string& variant,
    const std::vector<std::string>& options, ISkeletonDelegate* delegate, LoadedCallback onLoaded,
    FailedCallback onLoadFailed)
{
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _variant = variant;
    setDelegate(delegate);
    _onLoaded = std::move(onLoaded);
    _onLoadFailed = std::move(onLoadFailed);
    if (loader)
        setTimeScale(loader->getDefaultTimeScale());
    static thread_local std::mt19937 random { std::random_device {}() };
    _frameCounter = static_cast<int>(std::uniform_int_distribution<int>(0, 2147483647)(random));
    if (loader)
        _requests.push_back(loader->requestData(this, name, variant, options));
    return true;
}

// These also override the node's own pause and resume, which leaving and entering the
// stage call: a skeleton off the stage holds still.
void ISkeleton::pause()
{
    kiln::Node::pause();
    _paused = true;
}

void ISkeleton::resume()
{
    kiln::Node::resume();
    _paused = false;
}
void ISkeleton::setTimeScale(float scale)
{
    _timeScale = scale;
}
void ISkeleton::setUpdateOnlyWhenVisible(bool flag)
{
    _updateOnlyWhenVisible = flag;
}

void ISkeleton::onRuntimeReady(kiln::Node* runtimeNode)
{
    _runtimeReady = true;
    if (_placeholder) {
        _placeholder->removeFromParent();
        _placeholder->release();
        _placeholder = nullptr;
    }
    if (!_variant.empty() && hasSkin(_variant))
        setSkin(_variant);
    connectRuntimeEvents();
    setUpdateOnlyWhenVisible(_updateOnlyWhenVisible);
    if (runtimeNode) {
        runtimeNode->setCascadeColorEnabled(true);
        runtimeNode->setCascadeOpacityEnabled(true);
        addChild(runtimeNode);
        if (getGLProgramState())
            runtimeNode->setGLProgramState(getGLProgramState());
        updateCascadeOpacity();
        updateCascadeColor();
    }
    setTimeScale(_timeScale);
    if (!_loopAnimation.empty() && hasAnimation(_loopAnimation))
        playAnimation(_loopAnimation, 0.f, true);
    if (_paused)
        pause();
    if (_onLoaded)
        _onLoaded(this);
}

void ISkeleton::onLoadFailed()
{
    if (_onLoadFailed)
        _onLoadFailed();
}

void ISkeleton::playSegment(const std::string& name, float, float)
{
    _loopAnimation.clear();
    _currentAnimation = name;
}

void ISkeleton::playAnimation(const std::string& name, float, bool loop)
{
    _loopAnimation = loop ? name : std::string();
    _currentAnimation = name;
}

void ISkeleton::playAnimation(const std::string& name, bool loop)
{
    playAnimationWhenReady(name, 0.f, loop, "");
}

void ISkeleton::playSegmentWhenReady(
    const std::string& name, float startTime, float endTime, const std::string& tag)
{
    whenReady(name, tag, [this, name, startTime, endTime] { playSegment(name, startTime, endTime); });
}

void ISkeleton::playAnimationWhenReady(
    const std::string& name, float startTime, bool loop, const std::string& tag)
{
    whenReady(name, tag, [this, name, startTime, loop] { playAnimation(name, startTime, loop); });
}

void ISkeleton::playAnimationWhenReady(const std::string& name, bool loop, const std::string& tag)
{
    playAnimationWhenReady(name, 0.f, loop, tag);
}

void ISkeleton::whenReady(const std::string& name, const std::string& tag, std::function<void()> callback)
{
    if (_waitTable) {
        if (SkeletonWaitTable::Entry* entry = _waitTable->find(name, tag)) {
            _requests.push_back(_waitTable->whenReady(*entry, std::move(callback)));
            return;
        }
    }
    callback();
}

void ISkeleton::setDelegate(ISkeletonDelegate* delegate)
{
    _delegate = delegate;
    if (delegate) {
        _eventCallback = [this, delegate](const Event& event) {
            switch (event.type) {
            case Event::Custom:
                delegate->onSkeletonEvent(this, event.animation, event.name);
                break;
            case Event::End:
                delegate->onAnimationEnd(this, event.animation);
                break;
            case Event::Start:
                delegate->onAnimationStart(this, event.animation);
                break;
            case Event::Loop:
                delegate->onAnimationLoop(this, event.animation);
                break;
            default:
                break;
            }
        };
    } else {
        _eventCallback = nullptr;
    }
    connectRuntimeEvents();
}

void ISkeleton::setEventCallback(EventCallback callback)
{
    _eventCallback = std::move(callback);
    connectRuntimeEvents();
}

void ISkeleton::setPlaceholder(kiln::Node* placeholder)
{
    if (placeholder == _placeholder)
        return;
    if (_placeholder) {
        _placeholder->removeFromParent();
        _placeholder->release();
    }
    _placeholder = placeholder;
    if (_placeholder) {
        _placeholder->retain();
        addChild(_placeholder);
    }
}

void ISkeleton::setFrameStatistics(std::shared_ptr<IFrameTimeStatistics> stats)
{
    _frameStats = std::move(stats);
    _throttled = _frameStats != nullptr;
}

void ISkeleton::setWaitTable(std::unique_ptr<SkeletonWaitTable> table)
{
    _waitTable = std::move(table);
}

void ISkeleton::setGLProgramState(kiln::GLProgramState* state)
{
    kiln::Node::setGLProgramState(state);
    if (_placeholder)
        _placeholder->setGLProgramState(state);
    else if (kiln::Node* runtime = getRuntimeNode())
        runtime->setGLProgramState(state);
}

void ISkeleton::setGLProgram(kiln::GLProgram*) { }

void ISkeleton::update(float dt)
{
    kiln::Node::update(dt);
    if (_paused)
        return;
    if (_throttled && _frameStats) {
        const int level = _frameStats->getSkipLevel();
        if (level > 0 && _frameCounter % (level + 1) != 0) {
            _pendingTime += dt;
            _frameCounter = _frameCounter == 2147483647 ? 0 : _frameCounter + 1;
            return;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    updateRuntime(dt + _pendingTime);
    _pendingTime = 0.f;
    if (_waitTable)
        _waitTable->reportTime(_currentAnimation, getCurrentTime());
    _frameCounter = _frameCounter == 2147483647 ? 0 : _frameCounter + 1;
    if (_throttled && _frameStats) {
        const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started);
        _frameStats->addSample(static_cast<double>(spent.count()) * 1e-6);
    }
}

void ISkeleton::onEnter()
{
    kiln::Node::onEnter();
    scheduleUpdate();
}

void ISkeleton::onExit()
{
    unscheduleUpdate();
    kiln::Node::onExit();
}

void ISkeleton::dispatchEvent(const Event& event)
{
    if (_eventCallback)
        _eventCallback(event);
    if (!_waitTable)
        return;
    if (event.type == Event::Start)
        _waitTable->onStart(event.animation);
    else if (event.type == Event::Loop)
        _waitTable->onLoop(event.animation);
    else if (event.type == Event::End)
        _waitTable->onEnd(event.animation);
}

} // namespace ostrel
