#pragma once

#include "kiln/renderer/RenderCommand.h"

namespace kiln {

// Draws a render queue of its own at its place in the parent's order. Nodes add it,
// push its queue id on the renderer's group stack, visit their children and pop, so
// the children's commands land in that queue with their own order inside it.
// The queue id is held from construction (or `init`) to destruction. Main thread only.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    // Sets the global order and takes a fresh queue id.
    void init(float globalOrder);

    int getRenderQueueID() const { return _renderQueueID; }

private:
    int _renderQueueID;
};

} // namespace kiln
