#include "ostrel/localization/LocalizedString.h"

#include "ostrel/localization/LocalizationTable.h"

#include <atomic>

namespace ostrel {

namespace {
// The game's texts use printf-style placeholders.
std::atomic<int32_t> formatMode { 1 };
} // namespace

LocalizedString::LocalizedString(std::string key_, std::string defaultText_, std::string context_)
    : key(std::move(key_))
    , defaultText(std::move(defaultText_))
    , context(std::move(context_))
{
}

std::string LocalizedString::str() const
{
    LocalizationTable& source = table ? *table : LocalizationTable::defaultInstance();
    const std::string& text = source.lookup(key, context);
    if (!text.empty())
        return text;
    if (!defaultText.empty())
        return defaultText;
    return key;
}

std::string LocalizedString::format(const std::string& a) const
{
    return formatWith(a);
}

std::string LocalizedString::format(const std::string& a, const std::string& b) const
{
    return formatWith(a, b);
}

std::string LocalizedString::format(const std::string& a, const std::string& b, const std::string& c) const
{
    return formatWith(a, b, c);
}

void LocalizedString::setFormatMode(int32_t mode)
{
    formatMode = mode;
}

int32_t LocalizedString::getFormatMode()
{
    return formatMode;
}

std::ostream& operator<<(std::ostream& out, const LocalizedString& text)
{
    return out << text.str();
}

} // namespace ostrel
