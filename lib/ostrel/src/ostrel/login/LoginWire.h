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

// Keys of an error answer: {"error": {"code": <code>, "message": "<text>"}}.
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kErrorCode = "code";
inline constexpr std::string_view kErrorMessage = "message";

// Login form parameters the backend checks.
inline constexpr std::string_view kParamUserId = "user_id";
inline constexpr std::string_view kParamSecurityToken = "security_token";
inline constexpr std::string_view kParamSessionId = "session_id";

// The error codes a login answer carries, with the text the client shows for each.
// Code 0 is a malformed request (its message says why).
enum class LoginError : int32_t {
    BadRequest = 0,
    InvalidClientVersion = 1,
    CouldNotLoadUser = 2,
    UpgradeRequired = 3,
    PlatformNotSupported = 4,
    InvalidSession = 5,
    InvalidPrivilegeToken = 6,
    TemporarilyBanned = 7,
    InvalidSecurityToken = 13,
};

struct LoginErrorText {
    LoginError code;
    std::string_view message;
};

inline constexpr std::array<LoginErrorText, 8> kLoginErrors { {
    { LoginError::InvalidClientVersion, "Invalid client version" },
    { LoginError::CouldNotLoadUser, "Could not load the user." },
    { LoginError::UpgradeRequired, "The game needs to be upgraded." },
    { LoginError::PlatformNotSupported, "The platform is not supported." },
    { LoginError::InvalidSession, "Session is invalid." },
    { LoginError::InvalidPrivilegeToken, "Invalid privilege token." },
    { LoginError::TemporarilyBanned, "User got temporarily banned by abuse control system." },
    { LoginError::InvalidSecurityToken, "Invalid security token." },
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

} // namespace ostrel::login_wire
