#pragma once

// The login answer as it travels between the backend and the client: its key names and
// the table of error codes with their texts. Shared by the client's login service and the
// local backend stand-in, so both read and write the same wire form. Standard headers
// only, no code to link.

#include <array>
#include <cstdint>
#include <string_view>

namespace ostrel::login_wire {

// Keys of a successful login answer (a JSON dictionary).
inline constexpr std::string_view kUserId = "user_id"; // number
inline constexpr std::string_view kSecurityToken = "security_token"; // 64 hex digits
inline constexpr std::string_view kSessionId = "session_id";
inline constexpr std::string_view kConfig = "config"; // the game configuration
inline constexpr std::string_view kUser = "user"; // the player's data
inline constexpr std::string_view kBanInfo = "ban_info"; // optional
inline constexpr std::string_view kLegalAgreement = "legal_agreement"; // optional
// Optional flags of a successful answer.
inline constexpr std::string_view kEnableFacebook = "enable_facebook"; // bool
inline constexpr std::string_view kIsAnonymous = "is_anonymous"; // bool
inline constexpr std::string_view kVideoAdsConsent = "videoads_gdpr_consent"; // bool
inline constexpr std::string_view kUnderAgeOfConsent = "is_under_age_of_consent"; // bool
inline constexpr std::string_view kExcludeTapresearch = "exclude_tapresearch"; // bool
// A privileged session: its token and the user id (decimal text) it was issued for.
inline constexpr std::string_view kPrivilegedToken = "privilegedToken";
inline constexpr std::string_view kPrivilegedUserId = "userId";
// Replaces the error code of a failed login (an integer), keeping its text.
inline constexpr std::string_view kHttpCode = "http_code";

// Keys of an error answer: {"error": {"code": <code>, "message": "<text>"}}.
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kErrorCode = "code";
inline constexpr std::string_view kErrorMessage = "message";

// Login form parameters the backend checks.
inline constexpr std::string_view kParamUserId = "user_id";
inline constexpr std::string_view kParamSecurityToken = "security_token";
inline constexpr std::string_view kParamSessionId = "session_id";

// The error codes a login answer carries, with the text the client shows for each and
// the alert the player then gets. Code 0 is a malformed request (its message says why).
// Code 13 (token refused) is not shown at once: the client logs in again until its
// token budget is spent.
enum class LoginError : int32_t {
    BadRequest = 0,
    InvalidClientVersion = 1,
    CouldNotLoadUser = 2,
    UpgradeRequired = 3,
    PlatformNotSupported = 4,
    InvalidSession = 9,
    InvalidPrivilegeToken = 11,
    TemporarilyBanned = 12,
    InvalidSecurityToken = 13,
};

// What the login-error alert offers: restarting, or upgrading the game.
enum class LoginAlertKind : int32_t { Restart = 0, Upgrade = 1 };

struct LoginErrorText {
    LoginError code;
    std::string_view message;
    LoginAlertKind alert;
};

inline constexpr std::array<LoginErrorText, 8> kLoginErrors { {
    { LoginError::InvalidClientVersion, "Invalid client version", LoginAlertKind::Upgrade },
    { LoginError::CouldNotLoadUser, "Could not load the user.", LoginAlertKind::Restart },
    { LoginError::UpgradeRequired, "The game needs to be upgraded.", LoginAlertKind::Upgrade },
    { LoginError::PlatformNotSupported, "The platform is not supported.", LoginAlertKind::Restart },
    { LoginError::InvalidSession, "Session is invalid.", LoginAlertKind::Restart },
    { LoginError::InvalidPrivilegeToken, "Invalid privilege token.", LoginAlertKind::Restart },
    { LoginError::TemporarilyBanned, "User got temporarily banned by abuse control system.",
        LoginAlertKind::Restart },
    { LoginError::InvalidSecurityToken, "Invalid security token.", LoginAlertKind::Restart },
} };

// The text of a wire code; empty for a code outside the table.
constexpr std::string_view loginErrorMessage(int32_t code)
{
    for (const auto& entry : kLoginErrors) {
        if (static_cast<int32_t>(entry.code) == code)
            return entry.message;
    }
    return {};
}

// The alert of a login error, looked up by its text (the code may have been replaced by
// "http_code" on the way); restart for any text outside the table.
constexpr LoginAlertKind loginAlertKind(std::string_view message)
{
    for (const auto& entry : kLoginErrors) {
        if (entry.message == message)
            return entry.alert;
    }
    return LoginAlertKind::Restart;
}

} // namespace ostrel::login_wire
