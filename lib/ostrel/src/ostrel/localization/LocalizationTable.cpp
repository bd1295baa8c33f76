#include "ostrel/localization/LocalizationTable.h"

namespace ostrel {

LocalizationTable& LocalizationTable::defaultInstance()
{
    static LocalizationTable table;
    return table;
}

const std::string& LocalizationTable::lookup(const std::string& key, const std::string& context)
{
    const auto found = contexts.find(context);
    if (found == contexts.end())
        return emptyText;
    const TextMap& texts = found->second;
    for (const auto& suffix : keySuffixes) {
        const auto hit = texts.find(key + suffix);
        if (hit != texts.end())
            return hit->second;
    }
    const auto hit = texts.find(key);
    if (hit != texts.end())
        return hit->second;
    emit(key, context);
    return emptyText;
}

void LocalizationTable::set(const std::string& key, const std::string& text, const std::string& context)
{
    contexts[context][key] = text;
}

void LocalizationTable::setKeySuffixes(const std::vector<std::string>& suffixes)
{
    keySuffixes = suffixes;
}

bool LocalizationTable::isEmpty(const std::string& context) const
{
    const auto found = contexts.find(context);
    return found == contexts.end() || found->second.empty();
}

void LocalizationTable::clear()
{
    contexts.clear();
}

} // namespace ostrel
