#include "features/friends/FriendsManager.h"

FriendsManager::FriendsManager() = default;

FriendsManager::~FriendsManager() = default;

void FriendsManager::installServiceMaker()
{
    ostrel::Services::factories().friendsManager = &FriendsManager::make;
}

ostrel::MadeService<ostrel::FriendsManager> FriendsManager::make(ostrel::Services&)
{
    auto manager = std::make_shared<FriendsManager>();
    return { manager, manager };
}
