#pragma once

#include "ostrel/signal/Signal.h"

#include <map>
#include <string>
#include <vector>

namespace ostrel {

// The process-wide translation table: texts by key, grouped by context name (the
// default context is ""). As a signal it reports (key, context) when a lookup finds
// the context but not the key. Key suffixes (the desktop sets "_mouse") are tried in
// order before the bare key, so the desktop wording wins where both exist.
// Main thread only and without a lock: the localisation service writes it only from
// its main-thread apply task.
class LocalizationTable : public Signal<std::string, std::string> {
public:
    using TextMap = std::map<std::string, std::string>;

    static LocalizationTable& defaultInstance();

    // The text for the key, or an empty string. An absent context answers "" silently.
    const std::string& lookup(const std::string& key, const std::string& context);

    // Stores or replaces a text, creating the context on demand.
    void set(const std::string& key, const std::string& text, const std::string& context);
    void setKeySuffixes(const std::vector<std::string>& suffixes);
    const std::vector<std::string>& getKeySuffixes() const { return keySuffixes; }
    // True when the context is absent or holds no texts.
    bool isEmpty(const std::string& context) const;
    // Drops every context (tests and language switches start from an empty table).
    void clear();

private:
    const std::string emptyText {};
    std::map<std::string, TextMap> contexts;
    const TextMap emptyMap {};
    std::vector<std::string> keySuffixes;
};

} // namespace ostrel
