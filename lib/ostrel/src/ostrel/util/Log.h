#pragma once

#include <cstdint>
#include <functional>

namespace ostrel {

// Levels of the framework's log lines, printed as their letters V, D, I, W and E.
struct LogLevel {
    enum : int32_t { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };
};

// The framework's log call: formats the message printf-style into at most 511
// characters, prints "[<level letter>] <message>" on the standard error stream and hands
// the entry to the handlers registered for its category and subcategory.
// Any thread; each line is written with one call.
void logMessage(int32_t category, int32_t subcategory, int32_t level, int32_t code, const char* file,
    const char* function, int line, const char* format, ...) __attribute__((format(printf, 8, 9)));

// A receiver of log entries (crash trails, in-game consoles). Called on the logging
// thread, outside the registry's lock, with the formatted text.
using LogHandler = std::function<void(int32_t category, int32_t subcategory, int32_t level, int32_t code,
    const char* file, const char* function, int line, const char* text)>;

// Registers a handler for entries of exactly that category and subcategory.
void addLogHandler(int32_t category, int32_t subcategory, LogHandler handler);
void clearLogHandlers();
bool hasLogHandler(int32_t category, int32_t subcategory);

// Writes "[<level letter>] <text>" (at most 2014 characters) as one line to stderr.
void writeDebugLogLine(int32_t level, const char* text);

// The letter of a level ("V", "D", "I", "W", "E"; "?" for an unknown one).
const char* logLevelName(int32_t level);

} // namespace ostrel

#define OSTREL_LOG(level, ...)                                                                               \
    ::ostrel::logMessage(0, 0, (level), 0, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define OSTREL_LOG_ERROR(...) OSTREL_LOG(::ostrel::LogLevel::Error, __VA_ARGS__)
#define OSTREL_LOG_WARNING(...) OSTREL_LOG(::ostrel::LogLevel::Warning, __VA_ARGS__)
#define OSTREL_LOG_INFO(...) OSTREL_LOG(::ostrel::LogLevel::Info, __VA_ARGS__)
