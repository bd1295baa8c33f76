#pragma once

#include "ostrel/net/IHttpClient.h"
#include "ostrel/net/RequestSetup.h"

#include <memory>
#include <string>

namespace ostrel {

// How the framework's two services clients are stacked over their transports.
struct ServicesHttpSettings {
    // Request bodies signed ("x-cv-sign") with the bootstrap key; this game: on.
    bool signBody = true;
    // Answers checked; this game: off.
    bool validateResponses = false;
    // The bootstrap's signing key, a deployment setting. Never logged.
    std::string bootstrapKey;
    RequestSetupSettings setup;
};

struct ServicesHttpStack {
    // Set-up ∘ signing (when body signing or answer checks are on) ∘ main transport.
    std::shared_ptr<IHttpClient> main;
    // Set-up ∘ low-priority transport.
    std::shared_ptr<IHttpClient> lowPriority;
};

// Wraps the two transports (the curl clients "ServicesCurlHttpClient" and
// "ServicesLowPrioCurlHttpClient") as the bootstrap stacks them. The quality-statistics
// client goes around `main` when the bootstrap has one. Shutting a stack's outer client
// down shuts its transport down too.
ServicesHttpStack makeServicesHttpStack(std::shared_ptr<IHttpClient> mainTransport,
    std::shared_ptr<IHttpClient> lowPriorityTransport, const ServicesHttpSettings& settings);

} // namespace ostrel
