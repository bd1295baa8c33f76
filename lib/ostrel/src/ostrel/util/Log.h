#pragma once

#include <cstdint>

namespace ostrel {

// Levels of the framework's log lines, printed as their letters V, D, I, W and E.
struct LogLevel {
    enum : int32_t { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };
};

// The framework's log call: formats the message printf-style into at most 511
// characters and prints "[<level letter>] <message>" on the standard error stream.
// Any thread; each line is written with one call.
void logMessage(int32_t category, int32_t subcategory, int32_t level, int32_t code, const char* file,
    const char* function, int line, const char* format, ...) __attribute__((format(printf, 8, 9)));

// The letter of a level ("V", "D", "I", "W", "E"; "?" for an unknown one).
const char* logLevelName(int32_t level);

} // namespace ostrel

#define OSTREL_LOG(level, ...)                                                                               \
    ::ostrel::logMessage(0, 0, (level), 0, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define OSTREL_LOG_ERROR(...) OSTREL_LOG(::ostrel::LogLevel::Error, __VA_ARGS__)
#define OSTREL_LOG_WARNING(...) OSTREL_LOG(::ostrel::LogLevel::Warning, __VA_ARGS__)
#define OSTREL_LOG_INFO(...) OSTREL_LOG(::ostrel::LogLevel::Info, __VA_ARGS__)
