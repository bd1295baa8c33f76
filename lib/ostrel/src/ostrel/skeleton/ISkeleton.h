#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/BlendFunc.h"
#include "ostrel/dispatch/Petition.h"
#include "ostrel/skeleton/SkeletonWaitTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class ISkeleton;
class ISkeletonLoader;
class IFrameTimeStatistics;

// Receives the playback events of a skeleton. Every default does nothing.
class ISkeletonDelegate {
public:
    virtual ~ISkeletonDelegate() = default;
    virtual void onSkeletonEvent(
        ISkeleton* skeleton, const std::string& animation, const std::string& eventName);
    virtual void onAnimationEnd(ISkeleton* skeleton, const std::string& animation);
    virtual void onAnimationStart(ISkeleton* skeleton, const std::string& animation);
    virtual void onAnimationLoop(ISkeleton* skeleton, const std::string& animation);
};

// The node through which game code shows a skeletal animation of any authoring format.
// Created empty by a loader, it shows nothing (or a placeholder) until the loader hands
// it the format's runtime node, then adopts that node and forwards playback to it. A
// looping play and a pause requested while loading are applied when the runtime comes.
// Frames may be skipped under load (the skipped time goes to the next real update).
// Main thread only; destroying it cancels its outstanding requests.
class ISkeleton : public kiln::Node {
public:
    struct Event {
        enum Type { Custom = 1, End = 2, Start = 3, Loop = 4 };
        int type = 0;
        std::string animation;
        std::string name;
    };
    using EventCallback = std::function<void(const Event&)>;
    using LoadedCallback = std::function<void(ISkeleton*)>;
    using FailedCallback = std::function<void()>;

    ~ISkeleton() override;

    using kiln::Node::init;
    bool init(ISkeletonLoader* loader, const std::string& name, const std::string& variant,
        const std::vector<std::string>& options, ISkeletonDelegate* delegate, LoadedCallback onLoaded,
        FailedCallback onLoadFailed);

    virtual bool hasAnimation(const std::string& name) const = 0;
    virtual float getAnimationDuration(const std::string& name) const = 0;
    virtual float getCurrentTime() const = 0;
    virtual float getEventTime(const std::string& animation, const std::string& eventName) const = 0;
    virtual void setCurrentTime(float seconds) = 0;
    void pause() override;
    void resume() override;
    virtual void setTimeScale(float scale);
    virtual void setUpdateOnlyWhenVisible(bool flag);
    virtual kiln::Node* getRuntimeNode() const = 0;
    virtual void setBlendFunc(const kiln::BlendFunc& blendFunc) = 0;
    virtual void setSkin(const std::string& name) = 0;
    virtual bool hasSkin(const std::string& name) const = 0;
    virtual void onRuntimeReady(kiln::Node* runtimeNode);
    virtual void onLoadFailed();
    virtual void playSegment(const std::string& name, float startTime, float endTime);
    virtual void playAnimation(const std::string& name, float startTime, bool loop);
    virtual void connectRuntimeEvents() = 0;
    virtual void updateRuntime(float seconds) = 0;

    void playAnimation(const std::string& name, bool loop);
    // Play requests that wait for the wait table's (name, tag) entry when there is one.
    void playSegmentWhenReady(
        const std::string& name, float startTime, float endTime, const std::string& tag);
    void playAnimationWhenReady(const std::string& name, float startTime, bool loop, const std::string& tag);
    void playAnimationWhenReady(const std::string& name, bool loop, const std::string& tag);
    void whenReady(const std::string& name, const std::string& tag, std::function<void()> callback);

    void setDelegate(ISkeletonDelegate* delegate);
    ISkeletonDelegate* getDelegate() const { return _delegate; }
    void setEventCallback(EventCallback callback);
    void setPlaceholder(kiln::Node* placeholder);
    kiln::Node* getPlaceholder() const { return _placeholder; }
    // Null: no frame skipping.
    void setFrameStatistics(std::shared_ptr<IFrameTimeStatistics> stats);
    void setWaitTable(std::unique_ptr<SkeletonWaitTable> table);
    SkeletonWaitTable* getWaitTable() const { return _waitTable.get(); }
    void addRequest(const Petition& request) { _requests.push_back(request); }

    float getTimeScale() const { return _timeScale; }
    bool isRuntimeReady() const { return _runtimeReady; }
    bool isPaused() const { return _paused; }
    bool isUpdateOnlyWhenVisible() const { return _updateOnlyWhenVisible; }
    const std::string& getCurrentAnimationName() const { return _currentAnimation; }
    const std::string& getLoopAnimationName() const { return _loopAnimation; }
    const std::string& getVariant() const { return _variant; }
    void setFrameCounter(int counter) { _frameCounter = counter; }

    void setGLProgramState(kiln::GLProgramState* state) override;
    void setGLProgram(kiln::GLProgram* program) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

protected:
    ISkeleton() = default;
    // Adapters hand runtime events here: to the event callback and the wait table.
    void dispatchEvent(const Event& event);

private:
    ISkeletonDelegate* _delegate = nullptr;
    kiln::Node* _placeholder = nullptr;
    std::shared_ptr<IFrameTimeStatistics> _frameStats;
    bool _throttled = false;
    std::unique_ptr<SkeletonWaitTable> _waitTable;
    LoadedCallback _onLoaded;
    FailedCallback _onLoadFailed;
    std::vector<Petition> _requests;
    float _timeScale = 1.f;
    float _pendingTime = 0.f;
    int _frameCounter = 0;
    std::string _loopAnimation;
    std::string _currentAnimation;
    std::string _variant;
    EventCallback _eventCallback;
    bool _paused = false;
    bool _runtimeReady = false;
    bool _updateOnlyWhenVisible = false;
};

} // namespace ostrel
