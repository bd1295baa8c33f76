#pragma once

#include "ostrel/net/STCCommand.h"
#include "ostrel/service/Service.h"

#include <map>
#include <memory>
#include <string>

namespace ostrel {

// Turns pushed server-to-client commands into command objects through a factory per
// name and runs them at once, on the caller's thread (the command queue's worker).
// Factories are registered on the main thread during start-up, before any queue runs;
// the map is not locked.
class CommandReceiver : public BaseService<CommandReceiver> {
public:
    // Replaces a factory registered before under the same name.
    void registerFactory(const std::string& name, std::unique_ptr<ISTCCommandFactory> factory);
    void registerCallback(const std::string& name, CallbackSTCCommand::Callback callback);
    // Writes the dictionary's "cid" into `id`; runs the command when "cmd" names a
    // registered factory and answers whether it did.
    bool execute(const AttrDictionary& dictionary, std::string& id);

private:
    std::map<std::string, std::unique_ptr<ISTCCommandFactory>> factories;
};

} // namespace ostrel
