#pragma once

#include "ostrel/service/Services.h"
#include "ostrel/social/FriendsManager.h"

// The game's friends service: the framework's friends manager, made in the framework
// services' place for it when its switch is on. Main thread only.
class FriendsManager : public ostrel::FriendsManager {
public:
    FriendsManager();
    ~FriendsManager() override;

    // Installs the maker of the services record's friends slot (before the services are
    // set up).
    static void installServiceMaker();
    static ostrel::MadeService<ostrel::FriendsManager> make(ostrel::Services& services);
};
