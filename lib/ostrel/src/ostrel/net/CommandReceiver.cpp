#include "ostrel/net/CommandReceiver.h"

#include "ostrel/util/AttrValue.h"

namespace ostrel {

void CommandReceiver::registerFactory(const std::string& name, std::unique_ptr<ISTCCommandFactory> factory)
{
    factories[name] = std::move(factory);
}

void CommandReceiver::registerCallback(const std::string& name, CallbackSTCCommand::Callback callback)
{
    registerFactory(name, std::make_unique<CallbackSTCCommand::Factory>(name, std::move(callback)));
}

bool CommandReceiver::execute(const AttrDictionary& dictionary, std::string& id)
{
    id = dictionary.getValue("cid").toString();
    const std::string name = dictionary.getValue("cmd").toString();
    if (name.empty())
        return false;
    auto it = factories.find(name);
    if (it == factories.end() || !it->second)
        return false;
    std::unique_ptr<STCCommand> command = it->second->create(dictionary);
    if (!command)
        return false;
    command->execute();
    return true;
}

} // namespace ostrel
