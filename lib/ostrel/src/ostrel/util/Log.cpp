#include "ostrel/util/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace ostrel {

namespace {

struct LogHandlerEntry {
    int32_t category;
    int32_t subcategory;
    LogHandler handler;
};

struct LogHandlerRegistry {
    std::mutex mutex;
    std::vector<LogHandlerEntry> entries;
};

LogHandlerRegistry& handlerRegistry()
{
    static LogHandlerRegistry registry;
    return registry;
}

} // namespace

void addLogHandler(int32_t category, int32_t subcategory, LogHandler handler)
{
    auto& registry = handlerRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.push_back({ category, subcategory, std::move(handler) });
}

void clearLogHandlers()
{
    auto& registry = handlerRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.clear();
}

bool hasLogHandler(int32_t category, int32_t subcategory)
{
    auto& registry = handlerRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.entries) {
        if (entry.category == category && entry.subcategory == subcategory)
            return true;
    }
    return false;
}

void writeDebugLogLine(int32_t level, const char* text)
{
    char line[2016];
    std::snprintf(line, 2015, "[%s] %s", logLevelName(level), text ? text : "");
    std::fprintf(stderr, "%s\n", line);
}

const char* logLevelName(int32_t level)
{
    static const char* const names[] = { "V", "D", "I", "W", "E" };
    return level >= 0 && level < 5 ? names[level] : "?";
}

void logMessage(int32_t category, int32_t subcategory, int32_t level, int32_t code, const char* file,
    const char* function, int line, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    writeDebugLogLine(level, message);
    if (!hasLogHandler(category, subcategory))
        return;
    std::vector<LogHandler> matching;
    {
        auto& registry = handlerRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (const auto& entry : registry.entries) {
            if (entry.category == category && entry.subcategory == subcategory)
                matching.push_back(entry.handler);
        }
    }
    for (const auto& handler : matching)
        handler(category, subcategory, level, code, file, function, line, message);
}

} // namespace ostrel
