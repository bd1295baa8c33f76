#include "ostrel/alliances/AlliancesService.h"

#include "ostrel/service/Hooks.h"

namespace ostrel {

AlliancesService::PlayerProviders AlliancesService::PlayerProviders::fromHooks()
{
    PlayerProviders providers;
    if (hooks::userId.isInstalled())
        providers.userId = [] { return hooks::userId(); };
    if (hooks::playerName.isInstalled())
        providers.name = [] { return hooks::playerName(); };
    if (hooks::playerLevel.isInstalled())
        providers.level = [] { return hooks::playerLevel(); };
    return providers;
}

AlliancesService::AlliancesService(std::shared_ptr<AlliancesDataFactory> factory_, PlayerProviders providers_)
    : factory(factory_ ? std::move(factory_) : std::make_shared<AlliancesDataFactory>())
    , providers(std::move(providers_))
{
}

void AlliancesService::applyAlliance(const AttrDictionary& dictionary)
{
    alliance = factory->createFromDictionary(dictionary);
    refreshLocalMember();
    allianceChangedSignal.emit(dictionary);
}

void AlliancesService::refreshLocalMember()
{
    auto& data = localMember.getBasicData();
    if (providers.userId)
        data.userId = providers.userId();
    if (providers.name)
        data.name = providers.name();
    if (providers.level)
        data.level = providers.level();
}

SignalConnection AlliancesService::connectAllianceChanged(std::function<void(const AttrDictionary&)> function)
{
    return allianceChangedSignal.connect(std::move(function));
}

void AlliancesService::forwardAnswer(Petition& petition, const AttrDictionary& answer)
{
    if (auto target = delegate.lock())
        target->onAllianceAnswer(petition, answer);
}

void AlliancesService::finishUpdate(const AttrDictionary& context)
{
    updating = false;
    if (recordOwner)
        recordOwner("update", alliance.get());
    if (auto target = delegate.lock())
        target->onAllianceUpdated(context);
}

int64_t totalMemberScore(const std::vector<SocialFrameworkPlayer>& members)
{
    int64_t total = 0;
    for (const auto& member : members)
        total += memberScore(member);
    return total;
}

} // namespace ostrel
