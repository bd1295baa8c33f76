#pragma once

#include "ostrel/util/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

class AttrDictionary;
class Step;
struct BanAlert;

// The login-error alert as the game-load manager builds it; the game's delegate shows
// it and reports the pressed button back (GameLoadManager::onAlertButton).
struct LoginErrorAlert {
    enum class Button : int32_t { Restart = 0, Upgrade = 1, Contact = 2 };
    int32_t kind = 0;
    std::string titleKey;
    std::string messageKey;
    std::vector<Button> buttons;
    Error error;
};

// The game's side of the load pipeline. Called on the main thread.
class IGameLoadDelegate {
public:
    virtual ~IGameLoadDelegate() = default;
    // The game checks the player's privileges and finishes the step (at once or later).
    virtual void onCheckPrivileges(Step& step) = 0;
    // The game initialises itself and finishes the step.
    virtual void onInitGame(Step& step) = 0;
    virtual void showBanAlert(const BanAlert& alert) = 0;
    virtual void showLoginErrorAlert(const LoginErrorAlert& alert) = 0;
    // Every step is done.
    virtual void onGameLoadFinished() = 0;
    // The login values, handed over once when the game is initialised, in this order:
    // the messages of the login answer (for the game's message system), then the login
    // data itself (for the game's social connection, which takes "config" and "user").
    virtual void onLoginMessages(const AttrDictionary&) { }
    virtual void onLoginData(const AttrDictionary&) { }
};

} // namespace ostrel
