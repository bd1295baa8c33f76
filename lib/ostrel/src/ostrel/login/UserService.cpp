#include "ostrel/login/UserService.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

namespace {

// A flag of the login data: a JSON boolean, or a number (0 is false).
std::optional<bool> readFlag(const AttrDictionary& data, const char* key)
{
    if (!data.contains(key) || data.get(key).getType() != AttrType::Value)
        return std::nullopt;
    const AttrValue& value = data.getValue(key);
    const int32_t kind = value.getValueType();
    if (kind == AttrValueType::Bool)
        return value.toBool();
    if (kind >= AttrValueType::Int && kind <= AttrValueType::Decimal)
        return value.toDouble() != 0.0;
    return std::nullopt;
}

} // namespace

UserService::~UserService()
{
    shutdown();
}

void UserService::applyLoginData(const AttrDictionary& data)
{
    CurrentUser next;
    const std::optional<bool> consent = readFlag(data, "videoads_gdpr_consent");
    next.noConsent = consent ? !*consent : readFlag(data, "is_anonymous").value_or(false);
    next.underAgeOfConsent = readFlag(data, "is_under_age_of_consent");
    std::lock_guard lock(mutex);
    current = next;
}

UserService::CurrentUser UserService::getCurrentUser() const
{
    std::lock_guard lock(mutex);
    return current;
}

} // namespace ostrel
