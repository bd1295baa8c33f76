#include "features/featuredata/FeatureDataDispatcher.h"

namespace {

void send(IFeatureDataReceiver* receiver, const ostrel::AttrDictionary& data, const char* key)
{
    if (receiver && data.contains(key))
        receiver->onFeatureData(key, data.get(key));
}

} // namespace

void FeatureDataDispatcher::dispatch(const ostrel::Petition& petition, const ostrel::AttrDictionary& data)
{
    if (!petition.isPending())
        return;
    send(heroicRaces, data, "heroic_races");
    send(badgeNotifications, data, "badgeNotifications");
    send(arenas, data, "pvpArenas");
    for (IFeatureDataReceiver* holder :
        { offerWall, speedUp, firstFeatureLimits, secondFeatureLimits, combatLeagues, thirdFeatureLimits })
        send(holder, data, "videoAds");
    send(claim, data, "claimPopup");
    for (const auto& [key, value] : data)
        dataSignal.emit(key, *value);
}
