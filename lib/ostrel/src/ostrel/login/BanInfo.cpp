#include "ostrel/login/BanInfo.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

bool isNumber(const AttrValue& value)
{
    const int32_t kind = value.getValueType();
    return kind >= AttrValueType::Int && kind <= AttrValueType::Decimal;
}

// Numbers only: a number sent as text or a boolean reads as the default.
int64_t numberOr(const AttrValue& value, int64_t fallback)
{
    return isNumber(value) ? value.toLong() : fallback;
}

std::string textOr(const AttrValue& value)
{
    return value.getValueType() == AttrValueType::String ? value.getString() : std::string();
}

} // namespace

BanInfo BanInfo::fromLoginAnswer(const AttrDictionary& answer)
{
    BanInfo info;
    const AttrDictionary& ban = answer.getDictionary("ban_info");
    const AttrValue& type = ban.getValue("type");
    info.type = isNumber(type) ? type.toInt() : 0;
    info.titleKey = textOr(ban.getValue("title_key"));
    info.messageKey = textOr(ban.getValue("message_key"));
    const AttrValue& duration = ban.getValue("duration");
    info.duration = isNumber(duration) ? duration.toDouble() : 0.0;
    if (ban.contains("reason"))
        info.reason = textOr(ban.getValue("reason"));
    if (ban.contains("marked_at"))
        info.markedAt = numberOr(ban.getValue("marked_at"), 0);
    return info;
}

int32_t BanInfo::getDurationDays() const
{
    const double days = std::trunc(duration * (1.0 / 86400.0));
    // A huge or invalid duration gives the nearest representable count, never undefined
    // behaviour.
    if (std::isnan(days))
        return 0;
    if (days >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (days <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(days);
}

} // namespace ostrel
