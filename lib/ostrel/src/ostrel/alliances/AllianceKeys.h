#pragma once

namespace ostrel::alliance_keys {

// Keys of the alliance requests and answers.
inline constexpr const char* kName = "name";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kWelcomeMessage = "welcome_message";
inline constexpr const char* kMinimumScore = "minimum_score";
inline constexpr const char* kType = "type";
inline constexpr const char* kAvatar = "avatar";
inline constexpr const char* kFilterName = "filter_name";
inline constexpr const char* kId = "id";
inline constexpr const char* kMemberCount = "member_count";
inline constexpr const char* kRequests = "requests";
inline constexpr const char* kScore = "score";
inline constexpr const char* kMinPowerToJoin = "minPowerToJoin";
inline constexpr const char* kNewAlliance = "newAlliance";
inline constexpr const char* kAllianceInfo = "alliance_info";
inline constexpr const char* kAllianceType = "allianceType";
inline constexpr const char* kMinLevel = "minLevel";
inline constexpr const char* kActivityIndicator = "activityIndicator";
inline constexpr const char* kAvatarId = "avatarId";

} // namespace ostrel::alliance_keys
