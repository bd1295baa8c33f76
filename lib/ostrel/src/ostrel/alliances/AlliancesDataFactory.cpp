#include "ostrel/alliances/AlliancesDataFactory.h"

#include "ostrel/alliances/AllianceKeys.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

std::unique_ptr<AllianceBasicData> AlliancesDataFactory::createBasicData() const
{
    return std::make_unique<AllianceBasicData>();
}

std::unique_ptr<AllianceBasicData> AlliancesDataFactory::createAllianceData() const
{
    return createBasicData();
}

std::unique_ptr<AllianceBasicData> AlliancesDataFactory::createSearchResultData() const
{
    return createBasicData();
}

std::unique_ptr<AllianceBasicData> AlliancesDataFactory::createFromDictionary(
    const AttrDictionary& dictionary) const
{
    auto data = createAllianceData();
    data->name = dictionary.getValue(alliance_keys::kName).toString();
    data->description = dictionary.getValue(alliance_keys::kDescription).toString();
    data->welcomeMessage = dictionary.getValue(alliance_keys::kWelcomeMessage).toString();
    data->minimumScore = dictionary.getValue(alliance_keys::kMinimumScore).toInt();
    data->type = dictionary.getValue(alliance_keys::kType).toInt();
    data->avatar = dictionary.getValue(alliance_keys::kAvatar).toInt();
    onParsed(*data, dictionary);
    return data;
}

AttrDictionary AlliancesDataFactory::buildEditRequest(
    const AllianceBasicData* oldData, const AllianceBasicData& newData) const
{
    const AllianceBasicData none;
    const AllianceBasicData& old = oldData ? *oldData : none;
    AttrDictionary request;
    if (old.name != newData.name)
        request.setString(alliance_keys::kName, newData.name);
    if (old.description != newData.description)
        request.setString(alliance_keys::kDescription, newData.description);
    if (old.welcomeMessage != newData.welcomeMessage)
        request.setString(alliance_keys::kWelcomeMessage, newData.welcomeMessage);
    if (old.minimumScore != newData.minimumScore)
        request.setInt(alliance_keys::kMinimumScore, newData.minimumScore);
    if (old.type != newData.type)
        request.setInt(alliance_keys::kType, newData.type);
    if (old.avatar != newData.avatar)
        request.setInt(alliance_keys::kAvatar, newData.avatar);
    addEditFields(oldData, newData, request);
    return request;
}

AttrDictionary AlliancesDataFactory::buildCreateRequest(const AllianceBasicData& newData) const
{
    return buildEditRequest(nullptr, newData);
}

AttrDictionary AlliancesDataFactory::buildSearchRequest(const std::string& filter) const
{
    AttrDictionary request;
    request.setString(alliance_keys::kFilterName, filter);
    addSearchFields(request);
    return request;
}

void AlliancesDataFactory::copyBasicData(AllianceBasicData& target, const AllianceBasicData& source) const
{
    target.name = source.name;
    target.description = source.description;
    target.minimumScore = source.minimumScore;
    target.type = source.type;
    target.avatar = source.avatar;
    copyFields(target, source);
}

} // namespace ostrel
