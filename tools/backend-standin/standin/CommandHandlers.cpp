#include "standin/CommandHandlers.h"

namespace brimvale::standin {

const std::map<std::string, BackendStandin::CommandHandler>& shippedCommandHandlers()
{
    static const std::map<std::string, BackendStandin::CommandHandler> handlers;
    return handlers;
}

} // namespace brimvale::standin
