#include "ostrel/net/STCCommand.h"

#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Log.h"

namespace ostrel {

STCCommand::STCCommand(std::string name_, const AttrDictionary& dictionary)
    : id(dictionary.getValue("cid").toString())
    , name(std::move(name_))
    , ts(dictionary.getValue("ts").toLong())
    , args(dictionary.getDictionary("args"))
{
}

CallbackSTCCommand::CallbackSTCCommand(std::string name, const AttrDictionary& dictionary, Callback callback_)
    : STCCommand(std::move(name), dictionary)
    , callback(std::move(callback_))
{
}

void CallbackSTCCommand::execute()
{
    if (!callback) {
        OSTREL_LOG_ERROR("[CallbackSTCCommand::execute] no handler for \"%s\" (cid %s)", getName().c_str(),
            getId().c_str());
        return;
    }
    callback(*this);
}

CallbackSTCCommand::Factory::Factory(std::string name_, Callback callback_)
    : name(std::move(name_))
    , callback(std::move(callback_))
{
}

std::unique_ptr<STCCommand> CallbackSTCCommand::Factory::create(const AttrDictionary& dictionary)
{
    return std::make_unique<CallbackSTCCommand>(name, dictionary, callback);
}

} // namespace ostrel
