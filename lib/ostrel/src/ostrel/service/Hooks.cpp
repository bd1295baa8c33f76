#include "ostrel/service/Hooks.h"

namespace ostrel::hooks {

Hook<std::string> userId("userId");
Hook<std::string> sessionId("sessionId");

} // namespace ostrel::hooks
