#pragma once

#include "ostrel/signal/Signal.h"

#include <string>

namespace ostrel {

// The link through which the application was opened (deep link, notification, protocol
// handler); empty when it was opened normally. Main thread only.
class AppSource {
public:
    const std::string& getUrl() const { return url; }
    void setUrl(std::string value) { url = std::move(value); }
    bool isEmpty() const { return url.empty(); }

    // The process-wide current source, set by whoever learns the link.
    static AppSource& current();

private:
    std::string url;
};

// Announces the current app source shortly after a launch or a return to the
// foreground; listeners connect with a priority.
inline PrioritizedSignal<const AppSource&> appSourceSignal;

} // namespace ostrel
