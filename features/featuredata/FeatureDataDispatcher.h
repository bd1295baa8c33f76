#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/signal/Signal.h"
#include "ostrel/util/AttrDictionary.h"

#include <string>

// A feature manager that takes its part of the server data.
class IFeatureDataReceiver {
public:
    virtual ~IFeatureDataReceiver() = default;
    virtual void onFeatureData(const std::string& key, const ostrel::Attr& value) = 0;
};

// Hands the server's feature data to the managers that exist. Receivers are not owned;
// set one to null when its manager goes. Main thread.
class FeatureDataDispatcher {
public:
    IFeatureDataReceiver* heroicRaces = nullptr;
    IFeatureDataReceiver* badgeNotifications = nullptr;
    IFeatureDataReceiver* arenas = nullptr;
    // The video-ads limit holders, in the order they are served.
    IFeatureDataReceiver* offerWall = nullptr;
    IFeatureDataReceiver* speedUp = nullptr;
    IFeatureDataReceiver* firstFeatureLimits = nullptr;
    IFeatureDataReceiver* secondFeatureLimits = nullptr;
    IFeatureDataReceiver* combatLeagues = nullptr;
    IFeatureDataReceiver* thirdFeatureLimits = nullptr;
    IFeatureDataReceiver* claim = nullptr;

    // Only while the petition is pending: "heroic_races", "badgeNotifications",
    // "pvpArenas", "videoAds" (to every limit holder) and "claimPopup" go to their
    // managers in that order, then every top-level member is announced in the
    // dictionary's order through dataSignal.
    void dispatch(const ostrel::Petition& petition, const ostrel::AttrDictionary& data);

    ostrel::Signal<const std::string&, const ostrel::Attr&> dataSignal;
};
