#pragma once

#include "ostrel/signal/Signal.h"

namespace ostrel {

// Process-wide notifications. Built before main runs, destroyed at exit; emitted and
// connected on the main thread only.
//
// Emitted first when the game resets itself in place (before managers, dispatchers and
// the command queue are reset).
inline PrioritizedSignal<> gameResetSignal;
// Emitted once the game has started (after loading).
inline PrioritizedSignal<> gameStartedSignal;

} // namespace ostrel
