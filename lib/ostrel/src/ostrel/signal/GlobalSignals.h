#pragma once

#include "ostrel/signal/Signal.h"

namespace ostrel {

// Process-wide notifications. Built before main runs, destroyed at exit; emitted and
// connected on the main thread only.
//
// Emitted first when the game resets itself in place (before managers, dispatchers and
// the command queue are reset).
inline PrioritizedSignal<> gameResetSignal;
// Emitted once the game has started (after loading): the map screen was shown for the
// first time.
inline PrioritizedSignal<> gameStartedSignal;
// Emitted by the game's HUD on its input events (reminders wait for it).
inline PrioritizedSignal<> hudInputSignal;

// The application's lifecycle, relayed by the framework's application object from the
// engine's callbacks: launch finished, entered the background, returning to the
// foreground, about to terminate, low on memory.
inline PrioritizedSignal<> applicationDidFinishLaunchingSignal;
inline PrioritizedSignal<> applicationDidEnterBackgroundSignal;
inline PrioritizedSignal<> applicationWillEnterForegroundSignal;
inline PrioritizedSignal<> applicationWillTerminateSignal;
inline PrioritizedSignal<> applicationMemoryWarningSignal;
// Emitted once at the end of launch and each time the window's frame size changes.
inline PrioritizedSignal<> applicationWindowResizedSignal;

} // namespace ostrel
