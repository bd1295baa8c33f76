#include "kiln/renderer/GroupCommand.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/GroupCommandManager.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

namespace {

// The running director's id source, if there is a director; never creates one.
GroupCommandManager* currentManager()
{
    Director* director = Director::getInstanceIfExists();
    Renderer* renderer = director ? director->getRenderer() : nullptr;
    return renderer ? renderer->getGroupCommandManager() : nullptr;
}

} // namespace

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    takeID(currentManager());
}

GroupCommand::~GroupCommand()
{
    giveBackID();
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    giveBackID();
    takeID(currentManager());
}

void GroupCommand::takeID(GroupCommandManager* manager)
{
    _manager = manager;
    if (!_manager) {
        _renderQueueID = 0;
        return;
    }
    _manager->retain();
    _renderQueueID = _manager->getGroupID();
}

void GroupCommand::giveBackID()
{
    if (!_manager)
        return;
    _manager->releaseGroupID(_renderQueueID);
    _manager->release();
    _manager = nullptr;
    _renderQueueID = 0;
}

} // namespace kiln
