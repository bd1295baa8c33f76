#include "ostrel/signal/SafeActionEmitter.h"

#include "ostrel/signal/GlobalSignals.h"

SafeActionEmitter::SafeActionEmitter()
{
    resetConnection = ostrel::gameResetSignal.connect([this] { onGameReset(); }, 1000);
}

SafeActionEmitter::~SafeActionEmitter()
{
    resetConnection.disconnect();
}

void SafeActionEmitter::onGameReset()
{
    clearHandlers();
    blocked = true;
}
