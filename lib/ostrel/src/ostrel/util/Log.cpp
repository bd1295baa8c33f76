#include "ostrel/util/Log.h"

#include <cstdarg>
#include <cstdio>

namespace ostrel {

const char* logLevelName(int32_t level)
{
    static const char* const names[] = { "V", "D", "I", "W", "E" };
    return level >= 0 && level < 5 ? names[level] : "?";
}

void logMessage(
    int32_t, int32_t, int32_t level, int32_t, const char*, const char*, int, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message);
}

} // namespace ostrel
