#include "ostrel/gamecenter/IGameCenter.h"

namespace ostrel {

IGameCenter::~IGameCenter()
{
    callback = nullptr;
    // The signal's own destructor disconnects every slot: handles held by observers
    // then report themselves disconnected.
}

} // namespace ostrel
