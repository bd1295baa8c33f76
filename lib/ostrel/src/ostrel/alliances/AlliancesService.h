#pragma once

#include "ostrel/alliances/AllianceBasicData.h"
#include "ostrel/alliances/AlliancesDataFactory.h"
#include "ostrel/dispatch/Petition.h"
#include "ostrel/signal/Signal.h"
#include "ostrel/social/SocialFrameworkPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// Told by the alliance service of the answers it forwards and of finished updates.
class IAlliancesServiceDelegate {
public:
    virtual ~IAlliancesServiceDelegate() = default;
    virtual void onAllianceAnswer(Petition& petition, const AttrDictionary& answer) = 0;
    virtual void onAllianceUpdated(const AttrDictionary& context) = 0;
};

// The record side of the social framework's alliance service: the player's alliance,
// rebuilt from the backend's dictionaries, and the local player's member record. Main
// thread.
class AlliancesService {
public:
    // Where the local player's user id, name and level come from.
    struct PlayerProviders {
        std::function<std::string()> userId;
        std::function<std::string()> name;
        std::function<int32_t()> level;
        // The hooks the application installs at start-up (hooks::userId, playerName,
        // playerLevel); a hook that is not installed leaves its field unchanged.
        static PlayerProviders fromHooks();
    };

    AlliancesService(std::shared_ptr<AlliancesDataFactory> factory,
        PlayerProviders providers = PlayerProviders::fromHooks());

    // Rebuilds the alliance from the dictionary, refreshes the local player's member
    // record and emits allianceChangedSignal with the dictionary.
    void applyAlliance(const AttrDictionary& dictionary);
    // The user id (as text), name and level from the providers; the score is kept.
    void refreshLocalMember();

    // Connects `function` to allianceChangedSignal.
    SignalConnection connectAllianceChanged(std::function<void(const AttrDictionary&)> function);

    // The delegate is optional and not owned: without one (or once it is gone) the
    // forwards below tell nobody.
    void setDelegate(std::weak_ptr<IAlliancesServiceDelegate> value) { delegate = std::move(value); }
    void forwardAnswer(Petition& petition, const AttrDictionary& answer);

    // The owner of the social records, told of a record's change by name ("update").
    using RecordOwner = std::function<void(const std::string&, const AllianceBasicData*)>;
    void setRecordOwner(RecordOwner owner) { recordOwner = std::move(owner); }
    // An update of the alliance is under way until finishUpdate.
    void beginUpdate() { updating = true; }
    bool isUpdating() const { return updating; }
    // Clears the update flag, tells the owner "update" for the alliance, then hands the
    // context to the delegate.
    void finishUpdate(const AttrDictionary& context);

    const AllianceBasicData* getAlliance() const { return alliance.get(); }
    const SocialFrameworkPlayer& getLocalMember() const { return localMember; }
    SocialFrameworkPlayer& getLocalMember() { return localMember; }

    Signal<const AttrDictionary&> allianceChangedSignal;

private:
    std::shared_ptr<AlliancesDataFactory> factory;
    PlayerProviders providers;
    std::unique_ptr<AllianceBasicData> alliance;
    SocialFrameworkPlayer localMember;
    std::weak_ptr<IAlliancesServiceDelegate> delegate;
    RecordOwner recordOwner;
    bool updating = false;
};

// Member sums of the alliance screens.
int64_t totalMemberScore(const std::vector<SocialFrameworkPlayer>& members);
inline int64_t memberScore(const SocialFrameworkPlayer& member)
{
    return member.getBasicData().score;
}
inline const std::string& memberUserId(const SocialFrameworkPlayer& member)
{
    return member.getBasicData().userId;
}

} // namespace ostrel
