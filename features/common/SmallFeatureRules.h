#pragma once

#include "ostrel/util/Attr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
class AttrDictionary;
class IUserDefaults;
} // namespace ostrel

// Remote UI settings: a copy, of its own kind, of the value stored under one fixed key of
// a settings dictionary (a copy of the shared none value when the key is missing), so
// its conversions give the stored setting.
namespace remote_ui {
std::unique_ptr<ostrel::Attr> enabled(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> newStyle(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> backButtonOnRight(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> helpButtonOnRight(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> localizedTitle(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> marginRight(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> marginLeft(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> layout(const ostrel::AttrDictionary& settings);
std::unique_ptr<ostrel::Attr> bubbleStyle(const ostrel::AttrDictionary& settings);
} // namespace remote_ui

// Adds one to the stored "battle_pass_session_counter" (1 when absent), writes it
// through and answers the new count.
int32_t incrementBattlePassSessionCounter(ostrel::IUserDefaults& storage);

// The video-ads speed-up operations of the manager, per request kind.
struct VideoAdsSpeedUpTargets {
    std::function<void(int64_t)> byValue; // kind 1: needs the request's value
    std::function<void()> kind2;
    std::function<void()> kind3;
};
// Kind 1 with a value, 2 and 3 go to their operation; anything else (kind 1 without a
// value too) does nothing. Answers whether an operation ran.
bool routeVideoAdsSpeedUp(int32_t kind, std::optional<int64_t> value, const VideoAdsSpeedUpTargets& targets);

// The delay after which a popup group's callback at an absolute time runs.
inline float delayUntil(int64_t time, int64_t now)
{
    return static_cast<float>(time - now);
}

// Up to 30 dragons of the list, mapped by their 64-bit key (missing-dragon rescue).
template <typename Dragon, typename KeyOf>
std::map<int64_t, Dragon> takeRescueCandidates(const std::vector<Dragon>& dragons, KeyOf keyOf)
{
    std::map<int64_t, Dragon> taken;
    for (size_t i = 0; i < dragons.size() && i < 30; ++i)
        taken.emplace(keyOf(dragons[i]), dragons[i]);
    return taken;
}

// The breeding sanctuary's pick: among the dragons that the filter list also holds,
// the identifier counted most often; on a tie the one with the greater ordering key.
// -1 when none is left.
int32_t mostCountedDragon(const std::vector<int32_t>& dragons, const std::vector<int32_t>& filter,
    const std::function<int64_t(int32_t)>& orderingKey);

// Checkpoint name of the breeding sanctuary and other start-up names other features read.
inline constexpr const char* kBreedingSanctuaryCheckpoint = "BreedingSanctuarySceneControllerCheckpoint";
inline constexpr const char* kHeroicRacesMissionsView
    = "KLB/HeroicRaces/Missions/HeroicRacesMissionsView.klbi";
inline constexpr const char* kMissionQueueKeys[]
    = { "mission_queue1", "mission_queue2", "mission_queue3", "mission_queue4" };
inline constexpr const char* kVideoAdsReviveNoVideoTid = "tid_video_ads_revive_no_video";
