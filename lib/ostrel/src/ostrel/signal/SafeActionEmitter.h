#pragma once

#include "ostrel/signal/ActionEmitter.h"
#include "ostrel/signal/SignalConnection.h"

// An action emitter that forgets all its handlers when the game resets, so that views
// that outlive a reset cannot call into controllers being torn down. It listens to the
// game-reset notification at priority 1000, ahead of ordinary observers. Main thread
// only.
class SafeActionEmitter : public ostrel::ActionEmitter {
public:
    SafeActionEmitter();
    ~SafeActionEmitter() override;

    // Set by a game reset; nothing here reads it.
    bool isBlocked() const { return blocked; }

private:
    void onGameReset();

    bool blocked = false;
    ostrel::ScopedSignalConnection resetConnection;
};
