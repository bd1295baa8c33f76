#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::skeleton {

class FlashAnimation;
class FlashBezierCurve;

// One placed element of a keyframe: an atlas image, a container or a nested animation.
struct FlashElement {
    enum Kind : uint8_t { Image = 0, Container = 1, Nested = 2 };
    enum LoopMode : uint8_t { Loop = 0, PlayOnce = 1, SingleFrame = 2 };

    Kind kind = Image;
    // The symbol or image id (for images after the atlas's aliases).
    uint32_t id = 0;
    uint16_t tag = 0;
    // x, y, localPivotX, localPivotY, scaleX, scaleY, skewY, skewX (degrees).
    std::array<float, 8> transform {};
    int firstFrame = 0;
    LoopMode loopMode = Loop;
    // 2: a nested animation that runs on its own timeline.
    uint8_t symbolType = 0;
    // The nested animation (kind Nested), owned by the store.
    const FlashAnimation* animation = nullptr;
};

struct FlashKeyframe {
    FlashKeyframe() = default;
    FlashKeyframe(uint16_t startFrame, uint16_t duration, bool tweened, std::string label,
        const FlashAnimation* owner, FlashBezierCurve* curve)
        : curve(curve)
        , owner(owner)
        , label(std::move(label))
        , startFrame(startFrame)
        , duration(duration)
        , tweened(tweened)
    {
    }

    std::vector<FlashElement> elements;
    FlashBezierCurve* curve = nullptr;
    const FlashAnimation* owner = nullptr;
    std::string label;
    uint16_t startFrame = 0;
    uint16_t duration = 0;
    bool tweened = false;
    // Per element kind, the index of the first element of that kind in the next keyframe
    // (255: none); filled by the runtime.
    std::array<uint8_t, 3> tweenTarget { 255, 255, 255 };
};

struct FlashLayer {
    std::vector<FlashKeyframe> keyframes;
    uint16_t frameCount = 0;
    // Set by the runtime when the layer's keyframes end before the animation does.
    uint8_t endsEarly = 0;
};

// A movie-clip symbol of a pack: a stack of layers. Owned by its store.
class FlashAnimation {
public:
    explicit FlashAnimation(uint32_t id)
        : id(id)
    {
    }

    // The longest layer.
    int getFrameCount() const;

    uint32_t id;
    std::vector<FlashLayer> layers;
    int storeIndex = -1;
    int reserved = 0;
};

} // namespace ostrel::skeleton
