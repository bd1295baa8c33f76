#pragma once

#include "ostrel/efk/EffectData.h"

#include "kiln/base/Ref.h"

#include <string>

namespace efk {

// One loaded effect: its record and the magnification it was loaded with. Shared
// (reference-counted) by the effect cache, the emitters that show it and the manager's
// playing instances. Main thread only.
class Effect : public kiln::Ref {
public:
    // Reads the file through the engine's file utilities (so mounted bundles count);
    // null, with the reason logged, when it is missing, empty or not a valid record.
    static Effect* create(const std::string& path, float magnification = 1.0f);
    static Effect* createWithData(const uint8_t* bytes, size_t size, float magnification = 1.0f);

    bool isDistortionUsed() const { return _data.distortion; }
    float getDuration() const { return _data.duration; }
    float getMagnification() const { return _magnification; }
    const EffectData& getData() const { return _data; }

private:
    Effect() = default;

    EffectData _data;
    float _magnification = 1.0f;
};

} // namespace efk
