#include "kiln/renderer/GroupCommand.h"

#include "kiln/renderer/GroupCommandManager.h"

namespace kiln {

namespace {

GroupCommandManager* manager()
{
    return nullptr;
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
