#include "ostrel/net/CustomCommand.h"

namespace ostrel {

CustomCommand::CustomCommand(std::string name, bool urgent, bool bypassesHold)
    : Command(std::move(name), urgent, bypassesHold)
{
}

Petition CustomCommand::setCallbacks(ResponseCallback response, ErrorCallback error)
{
    responseCallback = std::move(response);
    errorCallback = std::move(error);
    return petition;
}

void CustomCommand::onResponse(const AttrDictionary& item, std::string& error)
{
    Command::onResponse(item, error);
    petition.markRunning();
    if (petition.isPending())
        handleResult(item, error);
    petition.finish();
}

void CustomCommand::handleResult(const AttrDictionary& item, const std::string& error)
{
    if (!error.empty()) {
        if (errorCallback)
            errorCallback(item, error);
    } else if (responseCallback) {
        responseCallback(item);
    }
}

} // namespace ostrel
