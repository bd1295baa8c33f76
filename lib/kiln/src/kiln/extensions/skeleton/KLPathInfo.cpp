#include "kiln/extensions/skeleton/KLPathInfo.h"

#include "kiln/extensions/skeleton/KLAnimInfo.h"

namespace kiln::extension::skeleton {

bool KLPathInfo::initWithTrack(const KLAnimPart* track)
{
    if (!track)
        return false;
    _name = track->name;
    _runs.clear();
    const auto& frames = track->frames;
    size_t i = 0;
    while (i < frames.size()) {
        size_t j = i + 1;
        while (j < frames.size() && frames[j] == frames[i])
            ++j;
        Run run;
        if (frames[i])
            run.point = std::make_unique<Vec2>(frames[i]->x, frames[i]->y);
        run.count = static_cast<int>(j - i);
        _runs.push_back(std::move(run));
        i = j;
    }
    return true;
}

int KLPathInfo::getFrameCount() const
{
    int total = 0;
    for (const Run& run : _runs)
        total += run.count;
    return total;
}

const Vec2* KLPathInfo::getPointAt(int frame) const
{
    if (frame < 0)
        return nullptr;
    for (const Run& run : _runs) {
        if (frame < run.count)
            return run.point.get();
        frame -= run.count;
    }
    return nullptr;
}

} // namespace kiln::extension::skeleton
