#include "ostrel/skeleton/FlashPackAnimationsData.h"

#include "ostrel/skeleton/FlashBezierCurve.h"

#include <algorithm>

namespace ostrel::skeleton {

int FlashAnimation::getFrameCount() const
{
    int frames = 0;
    for (const auto& layer : layers)
        frames = std::max(frames, static_cast<int>(layer.frameCount));
    return frames;
}

FlashPackAnimationsData::~FlashPackAnimationsData() = default;

const FlashAnimation* FlashPackAnimationsData::findAnimation(uint32_t id) const
{
    for (const auto& [key, animation] : _animations) {
        if (key == id)
            return animation.get();
    }
    return nullptr;
}

FlashAnimation* FlashPackAnimationsData::findAnimation(uint32_t id)
{
    return const_cast<FlashAnimation*>(static_cast<const FlashPackAnimationsData*>(this)->findAnimation(id));
}

FlashAnimation* FlashPackAnimationsData::addAnimation(std::unique_ptr<FlashAnimation> animation)
{
    if (!animation || !_ids.insert(animation->id).second)
        return nullptr;
    animation->storeIndex = static_cast<int>(_animations.size());
    const uint32_t id = animation->id;
    _animations.emplace_back(id, std::move(animation));
    return _animations.back().second.get();
}

// Nested animations form no cycle (the reader never links back to an animation still
// being read), and their depth is bounded by the reader, so the recursion ends.
int FlashPackAnimationsData::nodeCount(const FlashAnimation* animation)
{
    if (!animation)
        return 0;
    if (const auto found = _nodeCounts.find(animation); found != _nodeCounts.end())
        return found->second;
    int total = 0;
    for (const auto& layer : animation->layers) {
        int largest = 0;
        for (const auto& keyframe : layer.keyframes) {
            int nodes = 0;
            for (const auto& element : keyframe.elements)
                nodes += element.kind == FlashElement::Nested ? nodeCount(element.animation) + 1 : 2;
            largest = std::max(largest, nodes);
        }
        total += largest;
    }
    _nodeCounts[animation] = total;
    return total;
}

int FlashPackAnimationsData::imageCount(const FlashAnimation* animation)
{
    if (!animation)
        return 0;
    if (const auto found = _imageCounts.find(animation); found != _imageCounts.end())
        return found->second;
    int total = 0;
    for (const auto& layer : animation->layers) {
        int largest = 0;
        for (const auto& keyframe : layer.keyframes) {
            int images = 0;
            for (const auto& element : keyframe.elements) {
                if (element.kind == FlashElement::Nested)
                    images += nodeCount(element.animation);
                else if (element.kind == FlashElement::Image)
                    images += 1;
            }
            largest = std::max(largest, images);
        }
        total += largest;
    }
    _imageCounts[animation] = total;
    return total;
}

void FlashPackAnimationsData::finish()
{
    _maxNodes = 0;
    _maxImages = 0;
    for (const auto& [id, animation] : _animations) {
        _maxNodes = std::max(_maxNodes, nodeCount(animation.get()));
        _maxImages = std::max(_maxImages, imageCount(animation.get()));
    }
}

} // namespace ostrel::skeleton
