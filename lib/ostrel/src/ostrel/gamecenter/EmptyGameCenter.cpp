#include "ostrel/gamecenter/EmptyGameCenter.h"

namespace ostrel {

EmptyGameCenter::~EmptyGameCenter()
{
    shutdown();
}

Petition EmptyGameCenter::authenticate(Callback done)
{
    Petition petition = Petition::none();
    if (done)
        done(petition);
    return petition;
}

} // namespace ostrel
