#pragma once

#include <memory>

namespace ostrel {
class IAlertView;
}

// Identifier of the alerts of the platform's game-service linking.
inline constexpr const char* kGameLinkingAlertId = "GameCenterManager";

// Shows the localised "tid_game_linking_login_error_title" and
// "tid_game_linking_login_error_message" when linking the account to the platform's
// game service failed. Main thread.
void showGameLinkingFailedAlert(ostrel::IAlertView& alert);
