#pragma once

#include "ostrel/skeleton/ISkeleton.h"

#include <memory>

namespace ostrel::skeleton::spine {
class SpineAnimationNode;
}

namespace ostrel::skeleton::adapter {

class SpineSkeletonData;

// A Spine skeleton behind the skeleton node interface: plays on track 0 of the runtime
// node, which it advances itself (the node's own per-frame update is off), and turns the
// node's start, complete and user events into skeleton events (complete is a loop when
// the entry loops, else an end). Main thread only.
class SpineSkeleton : public ISkeleton {
public:
    static SpineSkeleton* create();

    bool hasAnimation(const std::string& name) const override;
    float getAnimationDuration(const std::string& name) const override;
    float getCurrentTime() const override;
    float getEventTime(const std::string& animation, const std::string& eventName) const override;
    void setCurrentTime(float seconds) override;
    void setTimeScale(float scale) override;
    void setUpdateOnlyWhenVisible(bool flag) override;
    kiln::Node* getRuntimeNode() const override;
    void setBlendFunc(const kiln::BlendFunc& blendFunc) override;
    void setSkin(const std::string& name) override;
    bool hasSkin(const std::string& name) const override;
    void onRuntimeReady(kiln::Node* runtimeNode) override;
    void playSegment(const std::string& name, float startTime, float endTime) override;
    void playAnimation(const std::string& name, float startTime, bool loop) override;
    using ISkeleton::playAnimation;
    void connectRuntimeEvents() override;
    void updateRuntime(float seconds) override;
    void onEnter() override;
    // The runtime's box in the parent's space; the node's own while loading.
    kiln::Rect getBoundingBox() const override;

    spine::SpineAnimationNode* getRuntime() const { return _runtime; }
    const std::shared_ptr<SpineSkeletonData>& getData() const { return _data; }

private:
    SpineSkeleton() = default;

    spine::SpineAnimationNode* _runtime = nullptr;
    std::shared_ptr<SpineSkeletonData> _data;
};

} // namespace ostrel::skeleton::adapter
