#pragma once

#include "kiln/renderer/RenderCommand.h"

namespace kiln {

class GroupCommandManager;

// Draws a render queue of its own at its place in the parent's order. Nodes add it,
// push its queue id on the renderer's group stack, visit their children and pop, so
// the children's commands land in that queue with their own order inside it.
// The queue id is held from construction (or `init`) to destruction and goes back to the
// renderer that gave it out, never to another one. A command never creates a director:
// without one it holds queue 0 until `init` finds a renderer. Main thread only.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Sets the global order and takes a fresh queue id.
    void init(float globalOrder);

    int getRenderQueueID() const { return _renderQueueID; }

private:
    void takeID(GroupCommandManager* manager);
    void giveBackID();

    int _renderQueueID = 0;
    GroupCommandManager* _manager = nullptr; // retained: the one that gave out the id
};

} // namespace kiln
