#include "ostrel/util/Error.h"

#include <utility>

namespace ostrel {

Error::Error(std::string message_, int32_t code_, std::string domain_)
    : message(std::move(message_))
    , domain(std::move(domain_))
    , code(code_)
{
    buildDescription();
}

Error::Error(const char* message_, int32_t code_, const char* domain_)
    : Error(std::string(message_ ? message_ : ""), code_, std::string(domain_ ? domain_ : ""))
{
}

void Error::buildDescription()
{
    description.clear();
    if (code != 0) {
        description = std::to_string(code);
        if (!message.empty()) {
            description += ": ";
            description += message;
        }
    } else {
        description = message;
    }
    if (!domain.empty()) {
        description += " (";
        description += domain;
        description += ")";
    }
}

} // namespace ostrel
