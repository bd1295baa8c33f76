#include "features/gamelinking/GameLinkingAlert.h"

#include "ostrel/localization/LocalizedString.h"
#include "ostrel/platform/IAlertView.h"

void showGameLinkingFailedAlert(ostrel::IAlertView& alert)
{
    alert.setTitle(ostrel::LocalizedString("tid_game_linking_login_error_title").str())
        .setMessage(ostrel::LocalizedString("tid_game_linking_login_error_message").str())
        .setAcceptButton(ostrel::LocalizedString("tid_ok", "OK").str())
        .show({});
}
