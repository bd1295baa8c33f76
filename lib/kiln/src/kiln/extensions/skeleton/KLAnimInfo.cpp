#include "kiln/extensions/skeleton/KLAnimInfo.h"

#include <algorithm>
#include <unordered_set>

namespace kiln::extension::skeleton {

KLAnimPart::~KLAnimPart()
{
    std::unordered_set<KLAnimFrame*> distinct(frames.begin(), frames.end());
    for (KLAnimFrame* frame : distinct)
        delete frame;
}

KLAnimInfo::~KLAnimInfo()
{
    for (KLAnimPart* track : tracks)
        delete track;
    tracks.clear();
}

int KLAnimInfo::getFrameCount() const
{
    if (_frameCount > 0)
        return _frameCount;
    size_t longest = 0;
    for (const KLAnimPart* track : tracks)
        longest = std::max(longest, track->frames.size());
    return static_cast<int>(longest);
}

} // namespace kiln::extension::skeleton
