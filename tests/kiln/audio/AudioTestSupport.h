#pragma once

// Sound files made at test time by sox (sine tones), oggenc and lame, and a fixture
// that runs the engine's scheduler by hand and ends the audio engine after every test.

#include "kiln/EngineTest.h"

#include <functional>
#include <string>

namespace kiln::test {

// Paths of generated files, cached for the whole test program. A missing tool fails
// the current test with a message naming it.
struct ToneSpec {
    double seconds = 0.3;
    int rate = 44100;
    int channels = 2;
    int frequency = 440;
};
std::string makeToneWav(const ToneSpec& spec);
std::string makeToneOgg(const ToneSpec& spec);
std::string makeToneMp3(const ToneSpec& spec);
// A path in the program's scratch folder for a file the test writes itself.
std::string scratchPath(const std::string& name);

class AudioEngineTest : public EngineTest {
protected:
    void TearDown() override;
    // Ticks the director's scheduler in steps of one 60 Hz frame of real time until
    // `done` holds or `seconds` pass; whether `done` held.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0);
    void pumpFor(double seconds);
};

} // namespace kiln::test
