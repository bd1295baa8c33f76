#pragma once

#include "ostrel/skeleton/ISkeleton.h"

namespace kiln {
class Texture2D;
}

namespace ostrel::skeleton {
class FlashSkeleton;
}

namespace ostrel::skeleton::adapter {

// A Flash skeleton behind the skeleton node interface: forwards playback to the Flash
// runtime (times in seconds become frames at 30 per second) and turns its start, loop,
// end and top-level label events into skeleton events. Main thread only.
class FlashSkeleton : public ISkeleton {
public:
    static FlashSkeleton* create();

    bool hasAnimation(const std::string& name) const override;
    float getAnimationDuration(const std::string& name) const override;
    float getCurrentTime() const override;
    float getEventTime(const std::string& animation, const std::string& eventName) const override;
    void setCurrentTime(float seconds) override;
    void pause() override;
    void resume() override;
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

    // Forwarded to the runtime (neutral values while loading).
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    kiln::Texture2D* getTexture() const;
    bool isCulledVisible() const;

    skeleton::FlashSkeleton* getRuntime() const { return _runtime; }

private:
    FlashSkeleton() = default;

    skeleton::FlashSkeleton* _runtime = nullptr;
};

} // namespace ostrel::skeleton::adapter
