#pragma once

// A sound keyframe of a layout timeline: plays its file once when the timeline reaches
// it. The stored pitch, pan and gain are kept but the file always plays at pitch 1,
// pan 0 and gain 1, as layouts have always sounded.
// Sounds go through the engine's simple audio engine unless another player is set
// (setting none restores it). Main thread only.

#include "kiln/2d/ActionInstant.h"

#include <functional>
#include <string>

namespace kiln::kilnbuilder {

class KLBSoundEffect : public ActionInstant {
public:
    // Plays a file once: (file, pitch, pan, gain).
    using Player = std::function<void(const std::string&, float, float, float)>;

    static KLBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    static void setPlayer(Player player);

    KLBSoundEffect* clone() const override;
    void update(float time) override;

    const std::string& getSoundFile() const { return _soundFile; }
    float getPitch() const { return _pitch; }
    float getPan() const { return _pan; }
    float getGain() const { return _gain; }

private:
    static Player& player();

    std::string _soundFile;
    float _pitch = 1;
    float _pan = 0;
    float _gain = 1;
};

} // namespace kiln::kilnbuilder
