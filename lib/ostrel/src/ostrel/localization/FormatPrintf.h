#pragma once

#include <fmt/format.h>
#include <fmt/printf.h>

#include <string>

namespace ostrel {

// Fills a pattern printf-style ("%s", "%1$s") with string arguments. A pattern that
// does not fit the arguments (a missing argument, an unknown conversion) is returned
// as it stands, so a bad translation shows its placeholders instead of failing.
template <typename... Args> std::string formatPrintf(const std::string& pattern, const Args&... args)
{
    try {
        return fmt::sprintf(pattern, args...);
    } catch (const std::exception&) {
        return pattern;
    }
}

// The same for brace-style patterns ("{}", "{0}").
template <typename... Args> std::string formatBraces(const std::string& pattern, const Args&... args)
{
    try {
        return fmt::format(fmt::runtime(pattern), args...);
    } catch (const std::exception&) {
        return pattern;
    }
}

} // namespace ostrel
