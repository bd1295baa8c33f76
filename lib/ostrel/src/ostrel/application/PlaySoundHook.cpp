#include "ostrel/application/PlaySoundHook.h"

namespace ostrel {

PlaySoundFunction playSoundHook;

void playSoundThroughHook(const std::string& soundName)
{
    if (soundName.empty() || !playSoundHook) {
        return;
    }
    // A copy: the hook may replace itself while it plays.
    const PlaySoundFunction hook = playSoundHook;
    hook(soundName);
}

} // namespace ostrel
