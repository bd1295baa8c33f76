#pragma once

namespace ostrel {

// Local z-order of the bubbles, badges and markers that the game adds to a building's
// sprite (collect bubbles, timers, arrows, flags). Every place that adds such an icon uses
// this value, so the icons keep one drawing order relative to the sprite's other children.
inline constexpr float kBuildingIconZOrder = 1.0f;

} // namespace ostrel
