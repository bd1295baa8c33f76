#include "ostrel/application/KilnApplicationSettings.h"

namespace ostrel {

KilnApplicationSettings& kilnApplicationSettings()
{
    static KilnApplicationSettings settings;
    return settings;
}

FrameworkAudioSettings& frameworkAudioSettings()
{
    static FrameworkAudioSettings settings;
    return settings;
}

} // namespace ostrel
