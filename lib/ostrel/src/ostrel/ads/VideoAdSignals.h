#pragma once

#include "ostrel/signal/Signal.h"

namespace ostrel {

// Emitted on the main thread just before a video advertisement is shown, and when it
// has ended (watched, skipped or failed).
inline PrioritizedSignal<> videoAdWillShowSignal;
inline PrioritizedSignal<> videoAdDidEndSignal;

} // namespace ostrel
