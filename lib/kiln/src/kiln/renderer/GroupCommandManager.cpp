#include "kiln/renderer/GroupCommandManager.h"

#include "kiln/renderer/Renderer.h"

namespace kiln {

GroupCommandManager::GroupCommandManager(Renderer* renderer)
    : _renderer(renderer)
{
}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::getGroupID()
{
    if (!_renderer)
        return 0;
    int id;
    if (!_unusedIDs.empty()) {
        id = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else {
        id = _renderer->createRenderQueue();
    }
    _groupMapping[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    if (!_renderer || groupID == 0)
        return;
    _groupMapping[groupID] = false;
    _unusedIDs.push_back(groupID);
}

} // namespace kiln
