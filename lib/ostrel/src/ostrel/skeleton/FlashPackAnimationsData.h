#pragma once

#include "kiln/base/Ref.h"
#include "ostrel/skeleton/FlashAnimation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ostrel::skeleton {

class FlashContainerBezierCurve;

// The animations of one pack for one resource and option list, shared by every skeleton
// made from it. Filled by FlashParserAnimationBin on a loader thread under the loader's
// data lock; read-only on the main thread afterwards. Owns its animations; keeps the
// curve registry its keyframes point into alive.
class FlashPackAnimationsData : public kiln::Ref {
public:
    FlashPackAnimationsData() = default;
    ~FlashPackAnimationsData() override;

    const FlashAnimation* findAnimation(uint32_t id) const;
    FlashAnimation* findAnimation(uint32_t id);
    bool hasAnimation(uint32_t id) const { return _ids.count(id) != 0; }
    // Takes a completely read animation; sets its store index. An id already stored keeps
    // the first animation (the new one is dropped and null returned).
    FlashAnimation* addAnimation(std::unique_ptr<FlashAnimation> animation);
    size_t size() const { return _animations.size(); }
    const std::vector<std::pair<uint32_t, std::unique_ptr<FlashAnimation>>>& getAnimations() const
    {
        return _animations;
    }

    float getScale() const { return _scale; }
    void setScale(float scale) { _scale = scale; }

    // Computes maxNodes and maxImages over the stored animations.
    void finish();
    int getMaxNodes() const { return _maxNodes; }
    int getMaxImages() const { return _maxImages; }
    int nodeCount(const FlashAnimation* animation);
    int imageCount(const FlashAnimation* animation);

    void setCurveRegistry(std::shared_ptr<FlashContainerBezierCurve> registry)
    {
        _curves = std::move(registry);
    }
    const std::shared_ptr<FlashContainerBezierCurve>& getCurveRegistry() const { return _curves; }

private:
    std::vector<std::pair<uint32_t, std::unique_ptr<FlashAnimation>>> _animations;
    std::set<uint32_t> _ids;
    float _scale = 1.f;
    int _maxNodes = 0;
    int _maxImages = 0;
    std::map<const FlashAnimation*, int> _nodeCounts;
    std::map<const FlashAnimation*, int> _imageCounts;
    std::shared_ptr<FlashContainerBezierCurve> _curves;
};

} // namespace ostrel::skeleton
