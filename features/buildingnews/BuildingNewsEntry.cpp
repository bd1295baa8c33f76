#include "features/buildingnews/BuildingNewsEntry.h"

#include "features/gamedata/RequiredFields.h"

namespace {

NewsPoint requirePoint(const ostrel::AttrDictionary& dictionary, const char* key)
{
    const ostrel::AttrList& list = gamedata::requireKind(dictionary, key, ostrel::AttrType::List).asList();
    if (list.size() != 2)
        throw ParseErrors::ParseException(ParseErrors::Kind::WrongType, key);
    return { list.getValue(0).toFloat(), list.getValue(1).toFloat() };
}

TimeWindow readWindow(const ostrel::Attr& attr, const char* key)
{
    if (attr.kind() != ostrel::AttrType::Dictionary)
        throw ParseErrors::ParseException(ParseErrors::Kind::WrongType, key);
    const ostrel::AttrDictionary& window = attr.asDictionary();
    return { gamedata::requireKind(window, "from", ostrel::AttrType::Value).asValue().toLong(),
        gamedata::requireKind(window, "to", ostrel::AttrType::Value).asValue().toLong() };
}

} // namespace

BuildingNewsEntry BuildingNewsEntry::parse(const ostrel::AttrDictionary& dictionary)
{
    BuildingNewsEntry entry;
    entry.id = gamedata::requireInt(dictionary, "id");
    entry.buildingId = gamedata::requireInt(dictionary, "building_id");
    entry.mobileBuildingPosition = requirePoint(dictionary, "mobile_building_position");
    for (const ostrel::Attr* item :
        gamedata::requireKind(dictionary, "news_to_display_id", ostrel::AttrType::List).asList())
        entry.newsToDisplayIds.push_back(item->asValue().toInt());
    entry.availability = readWindow(
        gamedata::requireKind(dictionary, "availability", ostrel::AttrType::Dictionary), "availability");
    for (const ostrel::Attr* item :
        gamedata::requireKind(dictionary, "timer_interval", ostrel::AttrType::List).asList())
        entry.timerIntervals.push_back(readWindow(*item, "timer_interval"));
    entry.minLevel = gamedata::requireInt(dictionary, "min_level");
    entry.activePlatforms
        = gamedata::requireKind(dictionary, "active_platforms", ostrel::AttrType::Dictionary).asDictionary();
    entry.timerScaleMobile = gamedata::requireFloat(dictionary, "timer_scale_mobile");
    entry.timerPositionMobile = requirePoint(dictionary, "timer_position_mobile");
    return entry;
}

std::vector<BuildingNewsEntry> BuildingNewsEntry::parseList(const ostrel::AttrList& list)
{
    std::vector<BuildingNewsEntry> entries;
    for (const ostrel::Attr* item : list) {
        if (item->kind() != ostrel::AttrType::Dictionary)
            throw ParseErrors::ParseException(ParseErrors::Kind::WrongType, "building_news");
        entries.push_back(parse(item->asDictionary()));
    }
    return entries;
}
