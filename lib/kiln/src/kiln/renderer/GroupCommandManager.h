#pragma once

#include "kiln/base/Ref.h"

#include <unordered_map>
#include <vector>

namespace kiln {

class Renderer;

// Hands out render-queue ids to group commands. Released ids are reused, the one
// released last first; render queues themselves are never removed. Owned by its
// renderer; main thread only.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    int getGroupID();
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
    std::vector<int> _unusedIDs;
};

} // namespace kiln
