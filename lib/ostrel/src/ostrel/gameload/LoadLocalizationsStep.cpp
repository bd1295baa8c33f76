#include "ostrel/gameload/LoadLocalizationsStep.h"

#include "ostrel/localization/CorvaneLocalization.h"

namespace ostrel {

LoadLocalizationsStep::LoadLocalizationsStep()
    : Step("LoadLocalizationsStep")
{
}

LoadLocalizationsStep::~LoadLocalizationsStep() = default;

void LoadLocalizationsStep::run()
{
    if (!localization) {
        finish();
        return;
    }
    loadedConnection = CorvaneLocalization::localizationsLoaded.connect(
        [this] {
            loadedConnection.disconnect();
            finish();
        },
        0);
    localization->load();
}

} // namespace ostrel
