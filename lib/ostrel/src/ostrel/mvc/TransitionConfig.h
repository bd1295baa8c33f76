#pragma once

#include <cstdint>
#include <functional>

namespace kiln {
class Scene;
}

namespace cvmvc {

// How the root controller changes scenes (see RootController::createTransition).
// Other codes give a fade of duration 0.
enum TransitionType : int32_t {
    FADE = 0,
    FADE_OVER = 1,
    CROSS_FADE = 2,
    SLIDE_IN_R = 3,
    SLIDE_IN_L = 4,
    MASK = 5,
    FACTORY = 6,
    NONE = 7,
};

// A scene change: its type, its duration in seconds (0 or less: immediate) and, for
// type 6, the factory that builds the transition scene from (duration, incoming scene,
// completion callback). Plain value type.
struct TransitionConfig {
    using Factory
        = std::function<kiln::Scene*(float duration, kiln::Scene* scene, std::function<void()> done)>;

    int32_t type = FADE;
    float duration = 0.2f;
    Factory factory;

    TransitionConfig() = default;
    TransitionConfig(int32_t type, float duration, Factory factory = {})
        : type(type)
        , duration(duration)
        , factory(std::move(factory))
    {
    }

    // Shown at once, without a transition scene.
    bool isImmediate() const { return type == NONE || duration <= 0.0f; }
    static TransitionConfig immediate() { return TransitionConfig(NONE, 0.0f); }
};

} // namespace cvmvc
