#include "kiln/renderer/GroupCommand.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/GroupCommandManager.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

namespace {

// The director's renderer hands out the queue ids.
GroupCommandManager* manager()
{
    Director* director = Director::getInstance();
    Renderer* renderer = director ? director->getRenderer() : nullptr;
    return renderer ? renderer->getGroupCommandManager() : nullptr;
}

} // namespace

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    _renderQueueID = manager() ? manager()->getGroupID() : 0;
}

GroupCommand::~GroupCommand()
{
    if (manager())
        manager()->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    if (manager()) {
        manager()->releaseGroupID(_renderQueueID);
        _renderQueueID = manager()->getGroupID();
    }
}

} // namespace kiln
