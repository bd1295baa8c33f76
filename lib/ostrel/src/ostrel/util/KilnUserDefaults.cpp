#include "ostrel/util/KilnUserDefaults.h"

#include "kiln/base/UserDefault.h"

namespace ostrel {

bool KilnUserDefaults::getBool(const std::string& key, bool fallback)
{
    auto* store = kiln::UserDefault::getInstance();
    return store ? store->getBoolForKey(key.c_str(), fallback) : fallback;
}

void KilnUserDefaults::setBool(const std::string& key, bool value)
{
    if (auto* store = kiln::UserDefault::getInstance())
        store->setBoolForKey(key.c_str(), value);
}

std::string KilnUserDefaults::getString(const std::string& key, const std::string& fallback)
{
    auto* store = kiln::UserDefault::getInstance();
    return store ? store->getStringForKey(key.c_str(), fallback) : fallback;
}

void KilnUserDefaults::setString(const std::string& key, const std::string& value)
{
    if (auto* store = kiln::UserDefault::getInstance())
        store->setStringForKey(key.c_str(), value);
}

int64_t KilnUserDefaults::getInt64(const std::string& key, int64_t fallback)
{
    auto* store = kiln::UserDefault::getInstance();
    return store ? static_cast<int64_t>(store->getLongLongForKey(key.c_str(), fallback)) : fallback;
}

void KilnUserDefaults::setInt64(const std::string& key, int64_t value)
{
    static_assert(sizeof(long) == sizeof(int64_t), "64-bit values are stored through the long setter");
    if (auto* store = kiln::UserDefault::getInstance())
        store->setLongForKey(key.c_str(), static_cast<long>(value));
}

void KilnUserDefaults::flush()
{
    if (auto* store = kiln::UserDefault::getInstance())
        store->flush();
}

} // namespace ostrel
