#include "features/common/SmallFeatureRules.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/IUserDefaults.h"

#include <algorithm>

namespace remote_ui {

namespace {
std::unique_ptr<ostrel::Attr> copyOf(const ostrel::AttrDictionary& settings, const char* key)
{
    const ostrel::Attr& value = settings.contains(key)
        ? settings.get(key)
        : static_cast<const ostrel::Attr&>(ostrel::Attr::sharedNone());
    return std::unique_ptr<ostrel::Attr>(ostrel::Attr::clone(value));
}
} // namespace

std::unique_ptr<ostrel::Attr> enabled(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "enabled");
}
std::unique_ptr<ostrel::Attr> newStyle(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "newStyle");
}
std::unique_ptr<ostrel::Attr> backButtonOnRight(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "backButtonOnRight");
}
std::unique_ptr<ostrel::Attr> helpButtonOnRight(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "helpButtonOnRight");
}
std::unique_ptr<ostrel::Attr> localizedTitle(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "localizedTitle");
}
std::unique_ptr<ostrel::Attr> marginRight(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "marginRight");
}
std::unique_ptr<ostrel::Attr> marginLeft(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "marginLeft");
}
std::unique_ptr<ostrel::Attr> layout(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "layout");
}
std::unique_ptr<ostrel::Attr> bubbleStyle(const ostrel::AttrDictionary& s)
{
    return copyOf(s, "bubbleStyle");
}

} // namespace remote_ui

int32_t incrementBattlePassSessionCounter(ostrel::IUserDefaults& storage)
{
    const int64_t count = storage.getInt64("battle_pass_session_counter", 0) + 1;
    storage.setInt64("battle_pass_session_counter", count);
    storage.flush();
    return static_cast<int32_t>(count);
}

bool routeVideoAdsSpeedUp(int32_t kind, std::optional<int64_t> value, const VideoAdsSpeedUpTargets& targets)
{
    switch (kind) {
    case 1:
        // The value is required for this kind; a request without one is dropped.
        if (!value || !targets.byValue)
            return false;
        targets.byValue(*value);
        return true;
    case 2:
        if (!targets.kind2)
            return false;
        targets.kind2();
        return true;
    case 3:
        if (!targets.kind3)
            return false;
        targets.kind3();
        return true;
    default:
        return false;
    }
}

int32_t mostCountedDragon(const std::vector<int32_t>& dragons, const std::vector<int32_t>& filter,
    const std::function<int64_t(int32_t)>& orderingKey)
{
    std::map<int32_t, int32_t> counts;
    for (int32_t dragon : dragons) {
        if (std::find(filter.begin(), filter.end(), dragon) != filter.end())
            ++counts[dragon];
    }
    int32_t best = -1;
    int32_t bestCount = 0;
    for (const auto& [dragon, count] : counts) {
        const bool wins = count > bestCount
            || (count == bestCount && orderingKey && orderingKey(dragon) > orderingKey(best));
        if (best == -1 || wins) {
            best = dragon;
            bestCount = count;
        }
    }
    return best;
}
