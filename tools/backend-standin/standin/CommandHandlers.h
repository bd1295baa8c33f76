#pragma once

#include "standin/BackendStandin.h"

#include <map>
#include <string>

namespace brimvale::standin {

// The backend stand-in's table of command handlers by "cmd", which every stand-in starts
// with. A command without a handler is recorded in the ledger and answered with
// "result": {}. Handlers that change the player's data join this table.
const std::map<std::string, BackendStandin::CommandHandler>& shippedCommandHandlers();

} // namespace brimvale::standin
