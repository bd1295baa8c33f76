#pragma once

#include <cstdint>
#include <string>

// What the feature views need of the game's sound manager: play a named effect, looping
// or not; the answer is the play identifier, -1 when nothing plays (sound switched off
// or unknown name).
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    virtual int32_t play(const std::string& name, bool loop) = 0;
};
