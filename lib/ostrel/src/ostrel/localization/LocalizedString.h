#pragma once

#include "ostrel/localization/FormatPrintf.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace ostrel {

class LocalizationTable;

// A text named by its key, with the text shown when no translation exists and the
// table context to search. Resolved on demand (str), so it follows language changes.
// A plain value; resolve it on the main thread, where the table is written.
class LocalizedString {
public:
    LocalizedString(std::string key, std::string defaultText = {}, std::string context = {});

    // The translation, else the default text, else the key itself.
    std::string str() const;

    // The resolved text used as a pattern: printf-style under format mode 1, brace-style
    // otherwise. A pattern that does not fit the arguments is returned unformatted.
    std::string format(const std::string& a) const;
    std::string format(const std::string& a, const std::string& b) const;
    std::string format(const std::string& a, const std::string& b, const std::string& c) const;

    // Resolves against this table instead of the process-wide one.
    void setTable(LocalizationTable* table_) { table = table_; }

    const std::string& getKey() const { return key; }
    const std::string& getDefaultText() const { return defaultText; }
    const std::string& getContext() const { return context; }

    // The process-wide format mode (1: printf-style placeholders).
    static void setFormatMode(int32_t mode);
    static int32_t getFormatMode();

private:
    template <typename... Args> std::string formatWith(const Args&... args) const
    {
        const std::string pattern = str();
        return getFormatMode() == 1 ? formatPrintf(pattern, args...) : formatBraces(pattern, args...);
    }

    std::string key;
    std::string defaultText;
    std::string context;
    LocalizationTable* table = nullptr;
};

std::ostream& operator<<(std::ostream& out, const LocalizedString& text);

} // namespace ostrel
