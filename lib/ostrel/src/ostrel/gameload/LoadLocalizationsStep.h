#pragma once

#include "ostrel/gameload/Step.h"
#include "ostrel/signal/SignalConnection.h"

#include <memory>

namespace ostrel {

class CorvaneLocalization;

// Loads the translation tables: listens to CorvaneLocalization::localizationsLoaded,
// asks the localisation service to load and finishes when the tables are in. Without a
// localisation service (switched off) it finishes at once.
class LoadLocalizationsStep : public Step {
public:
    LoadLocalizationsStep();
    ~LoadLocalizationsStep() override;

    void setLocalization(std::shared_ptr<CorvaneLocalization> service) { localization = std::move(service); }
    const std::shared_ptr<CorvaneLocalization>& getLocalization() const { return localization; }

protected:
    void run() override;

private:
    std::shared_ptr<CorvaneLocalization> localization;
    ScopedSignalConnection loadedConnection;
};

} // namespace ostrel
