#pragma once

namespace ostrel {

class AppRater;

// The visible part of the rating prompt, supplied by the game: asks the player, and
// takes them to the rating page. The rater makes itself the delegate, to which the
// game reports the player's answer (AppRater::answer). Main thread only.
class IAppRaterGui {
public:
    virtual ~IAppRaterGui() = default;
    // Shows the question; whether it could be shown.
    virtual bool showPrompt() = 0;
    virtual void openRatePage() = 0;

    void setDelegate(AppRater* rater) { _delegate = rater; }
    AppRater* getDelegate() const { return _delegate; }

private:
    AppRater* _delegate = nullptr;
};

} // namespace ostrel
