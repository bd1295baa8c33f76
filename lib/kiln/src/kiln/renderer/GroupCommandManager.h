#pragma once

#include "kiln/base/Ref.h"

#include <unordered_map>
#include <vector>

namespace kiln {

class Renderer;

// Hands out render-queue ids to group commands. Released ids are reused, the one
// released last first; render queues themselves are never removed. Owned by its
// renderer and retained by the group commands holding its ids; main thread only.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    // A fresh queue id of the renderer; 0 (the main queue) once the renderer is gone.
    int getGroupID();
    void releaseGroupID(int groupID);
    // Called by the renderer as it is destroyed; group commands may still hold this.
    void detachRenderer() { _renderer = nullptr; }

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
    std::vector<int> _unusedIDs;
};

} // namespace kiln
