#pragma once

#include "ostrel/service/FrameworkConfiguration.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"

#include <cstdint>

namespace ostrel {

// The identity provider's client (account linking). This platform has no identity
// provider library: the client keeps the provider's settings and its state, and its
// operations move the state through setState. Main thread only.
class PlatformAzureAD : public BaseService<PlatformAzureAD>, public Service {
public:
    PlatformAzureAD() = default;
    ~PlatformAzureAD() override { shutdown(); }

    // The provider's settings from the framework configuration (never logged).
    void configure(AzureADSettings settings_) { settings = std::move(settings_); }
    const AzureADSettings& getSettings() const { return settings; }

    int32_t getState() const { return state; }
    // Stores a new state and emits stateChanged; the same state again changes nothing.
    void setState(int32_t value)
    {
        if (value == state)
            return;
        state = value;
        stateChanged.emit();
    }

    Signal<> stateChanged;

protected:
    void onShutdown() override { }

private:
    AzureADSettings settings;
    int32_t state = 0;
};

} // namespace ostrel
