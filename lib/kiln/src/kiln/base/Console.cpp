#include "kiln/base/Console.h"

namespace kiln {

Console::Console() = default;

Console::~Console() = default;

void Console::log(const char* text)
{
    if (!_sendDebugStrings || !text) {
        return;
    }
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _debugStrings.emplace_back(text);
}

std::vector<std::string> Console::takeDebugStrings()
{
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    std::vector<std::string> taken;
    taken.swap(_debugStrings);
    return taken;
}

} // namespace kiln
