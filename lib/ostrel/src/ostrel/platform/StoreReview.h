#pragma once

#include <string>

namespace ostrel {

// Opens an http(s) page in the user's browser with xdg-open, without a shell and
// without waiting for it. False (and nothing opened) for an empty or non-web URL or
// when the opener cannot be started. Any thread.
bool openUrlInSystemBrowser(const std::string& url);

// Takes the player to the page where the game can be rated. The desktop build has no
// store: it opens the configured rating page, or answers false when none is set.
bool launchStoreReview();

} // namespace ostrel
