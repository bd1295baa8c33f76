#pragma once

namespace ostrel::social_keys {

// Keys of the social records.
inline constexpr const char* kDonationsManager = "donations_manager";
inline constexpr const char* kFriendsManager = "friends_manager";
inline constexpr const char* kType = "type";
inline constexpr const char* kActivityIndicator = "activityIndicator";
inline constexpr const char* kAvatar = "avatar";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kId = "id";
inline constexpr const char* kInvites = "invites";
inline constexpr const char* kItemId = "item_id";
inline constexpr const char* kMessageSystem = "message_system";
inline constexpr const char* kMetadata = "metadata";
inline constexpr const char* kTimestamp = "ts";
inline constexpr const char* kRequest = "request";
inline constexpr const char* kFilterName = "filter_name";

} // namespace ostrel::social_keys
