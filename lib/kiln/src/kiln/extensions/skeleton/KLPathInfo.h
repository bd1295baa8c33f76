#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln::extension::skeleton {

class KLAnimPart;

// The motion path of one track: the track's name and its positions as runs of
// (point, repeat count). A run of hidden frames has no point. Owns its points.
class KLPathInfo : public Ref {
public:
    struct Run {
        std::unique_ptr<Vec2> point;
        int count = 0;
    };

    KLPathInfo() = default;

    // Copies the name and cuts the frames into runs of equal consecutive entries (the
    // same keyframe object, or hidden). False for a null track.
    bool initWithTrack(const KLAnimPart* track);

    const std::string& getName() const { return _name; }
    const std::vector<Run>& getRuns() const { return _runs; }
    // Number of frames covered by the runs.
    int getFrameCount() const;
    // The point shown at `frame`, or null when hidden or out of range.
    const Vec2* getPointAt(int frame) const;

private:
    std::string _name;
    std::vector<Run> _runs;
};

} // namespace kiln::extension::skeleton
