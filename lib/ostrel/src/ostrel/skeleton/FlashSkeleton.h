#pragma once

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/math/BlendFunc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::skeleton {

class FlashAnimation;
class FlashAtlasInfo;
class FlashGeometryBuffer;
class FlashPackAnimationsData;
class FlashPartNode;
struct FlashKeyframe;

struct FlashEvent {
    enum Type {
        End = 0,
        PartAttached = 1,
        PartDetached = 2,
        Label = 3,
        Loop = 4,
        Start = 5,
        FirstContent = 6
    };
    Type type = End;
    std::string animation;
    uint32_t animationId = 0;
    std::string name;
    int value = 0;
    FlashPartNode* part = nullptr;
    // The label belongs to the animation being played, not to a nested one.
    bool topLevel = false;
};

// Plays the animations of a Flash pack store with the images of its atlas: advances
// time, resolves every layer's keyframe (through nested animations), tweens element
// transforms, fires label, start, loop and end events, writes every image of the frame
// into one geometry buffer (one triangles command) and places part nodes at containers.
// Frames count from the played segment's start frame. Main thread only.
class FlashSkeleton : public kiln::Node, public kiln::TextureProtocol {
public:
    static constexpr float kFrameInterval = 0.033333335f;
    static constexpr unsigned kFps = 30;
    using EventCallback = std::function<void(const FlashEvent&)>;

    // Null when the atlas texture cannot be loaded.
    static FlashSkeleton* create(
        FlashAtlasInfo* atlas, FlashPackAnimationsData* store, const std::string& resourceKey);

    bool hasAnimation(const std::string& name) const;
    int getFrameCount(const std::string& name) const;
    int getLabelFrame(const std::string& name, const std::string& label) const;

    void play(const std::string& name, unsigned startFrame, bool loop, float duration);
    void playSegment(const std::string& name, unsigned fromFrame, unsigned toFrame);
    void playFrom(const std::string& name, bool loop, unsigned fromFrame);
    void stop();

    void update(float dt) override;

    void setElapsed(float seconds) { _elapsed = seconds; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }
    unsigned getStartFrame() const { return _startFrame; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    void setUpdateOnlyWhenVisible(bool flag) { _updateOnlyWhenVisible = flag; }
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    bool isPlaying() const { return _current != nullptr; }
    const std::string& getAnimationName() const { return _animationName; }
    void setEventCallback(EventCallback callback) { _eventCallback = std::move(callback); }
    FlashGeometryBuffer* getGeometry() const { return _geometry; }
    // The part node of a container id (made at start-up for every container).
    FlashPartNode* getPart(uint32_t containerId) const;
    // The atlas texture and the geometry's blending.
    void setBlendFunc(const kiln::BlendFunc& blend) override;
    const kiln::BlendFunc& getBlendFunc() const override;
    kiln::Texture2D* getTexture() const override;
    void setTexture(kiln::Texture2D* texture) override;
    void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    // Whether the last draw found the frame inside the view.
    bool isCulledVisible() const;
    void setGLProgramState(kiln::GLProgramState* state) override;
    // The drawn content's box in the parent's space (the node's own box without geometry).
    kiln::Rect getBoundingBox() const override;

protected:
    // A colour or opacity change while paused rebuilds the shown frame at once.
    void updateColor() override;

private:
    struct Entry {
        const FlashAnimation* animation = nullptr;
        std::vector<std::pair<int, std::string>> labels;
    };
    struct Part {
        FlashPartNode* node = nullptr;
        bool attached = false;
        bool used = false;
    };
    using Affine = float[6];

    FlashSkeleton() = default;
    ~FlashSkeleton() override;
    using kiln::Node::init;
    bool init(FlashAtlasInfo* atlas, FlashPackAnimationsData* store, const std::string& resourceKey);
    void prepare(FlashAnimation* animation);
    void evaluate(float step);
    void apply(const FlashAnimation* animation, float frame, int loopMode, int firstFrame,
        const Affine& parent, bool topLevel, float step, int depth);
    void showKeyframe(const FlashKeyframe& keyframe, const FlashKeyframe* next, float local,
        const Affine& parent, bool topLevel, float step, int depth);
    void fireLabel(const FlashKeyframe& keyframe, bool topLevel);
    // Labels of an own-timeline animation's keyframes from `fromFrame` on that have not
    // fired in this pass; then forgets them so that the next pass fires them again.
    void finishPass(const FlashAnimation* animation, float fromFrame);
    void detachUnusedParts(bool all);
    FlashEvent makeEvent(FlashEvent::Type type) const;
    void emit(FlashEvent event);

    std::map<uint32_t, Entry> _animations;
    const Entry* _current = nullptr;
    FlashAtlasInfo* _atlas = nullptr;
    FlashPackAnimationsData* _store = nullptr;
    std::vector<float> _instanceTimes;
    std::set<const FlashKeyframe*> _firedLabels;
    std::map<uint32_t, Part> _parts;
    FlashGeometryBuffer* _geometry = nullptr;
    EventCallback _eventCallback;
    bool _eventsEnabled = true;
    std::string _animationName;
    uint32_t _animationId = 0;
    float _elapsed = 0.f;
    float _duration = 0.f;
    float _timeScale = 1.f;
    unsigned _startFrame = 0;
    bool _loop = false;
    bool _updateOnlyWhenVisible = false;
    bool _paused = false;
    bool _opacityModifyRGB = false;
    std::string _resourceKey;
};

} // namespace ostrel::skeleton
