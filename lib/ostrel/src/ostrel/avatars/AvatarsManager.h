#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/dispatch/SchedulerKey.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

class AttrList;
class IHttpClient;
class HttpResponse;

// The picture of one configured avatar, as the configuration's "image" names it
// ("type": "remote", "local" or "animated", and where it comes from).
struct AvatarImage {
    std::string type;
    AttrDictionary source;
};

// The players' avatars: the configured set, the player's own choice and a cache of
// other players' avatars, fetched in batches of users from "/avatars" every 2 seconds.
// The maps are touched under the manager's mutex, so requestAvatar may come from any
// thread; callbacks run outside the lock. The batch step runs on the scheduler's
// thread (the main thread).
class AvatarsManager {
public:
    static constexpr int32_t kNoAvatar = -1;
    static constexpr float kBatchInterval = 2.0f;
    // Answered with the petition and the avatar identifier (-1: none known).
    using Callback = std::function<void(Petition&, int32_t)>;
    // A remote call of the realtime connection (ConnectionManager::sendRpc with retry).
    using RpcCallback = std::function<void(Petition, const AttrList&, const AttrDictionary&)>;
    using RpcSender = std::function<Petition(const std::string&, AttrDictionary, RpcCallback)>;

    // baseUrl: the backend's address without a trailing "/"; ownUserId answers the
    // logged-in player's identifier.
    AvatarsManager(
        std::shared_ptr<IHttpClient> http, std::string baseUrl, std::function<int64_t()> ownUserId);
    AvatarsManager(const AvatarsManager&) = delete;
    AvatarsManager& operator=(const AvatarsManager&) = delete;
    // Cancels every waiting request, then stops the batch step.
    ~AvatarsManager();

    bool isReady() const { return true; }
    // Sets the started flag and schedules the batch step every 2 s on the global scheduler.
    void start();
    bool isStarted() const { return started; }

    // "user_avatars"."user_avatars": [{"id", "image"}].
    void parseConfigData(const AttrDictionary& config);
    // The player's "avatarId" (validated; -1 when absent).
    void parseUserData(const AttrDictionary& userData);

    // -1 with no avatar configured and for -1; an identifier that is not configured
    // becomes the lowest configured one.
    int32_t validateAvatarId(int32_t avatarId) const;
    void setOwnAvatar(int32_t avatarId);
    int32_t getOwnAvatar() const;
    const std::map<int32_t, AvatarImage>& getConfiguredAvatars() const { return configured; }

    // A known avatar is answered at once with a finished petition; otherwise the request
    // waits for the next batch (or the one in flight for that user) and the petition is
    // returned unfinished. Cancelling it drops the request.
    Petition requestAvatar(int64_t userId, Callback callback);

    // The batch step: sends every waiting user in one request. Called by the scheduler.
    void sendBatch();

    // Stores the player's new name and avatar ("user.set_name_and_avatar").
    static Petition setNameAndAvatar(
        const RpcSender& rpc, const std::string& userName, int32_t avatarId, RpcCallback callback);

    size_t waitingUserCount() const;
    size_t fetchingUserCount() const;

private:
    struct Waiting {
        ScopedPetition petition;
        Callback callback;
    };
    using WaitingMap = std::map<int64_t, std::vector<std::shared_ptr<Waiting>>>;
    // Lets a batch answer that arrives after the manager is gone do nothing. Answers run
    // under its mutex, so a request callback must not destroy the manager.
    struct Lifetime {
        std::mutex mutex;
        AvatarsManager* self = nullptr;
    };

    void onBatchAnswer(const std::vector<int64_t>& users, const HttpResponse& response);
    void answer(std::vector<std::shared_ptr<Waiting>>& waiting, int32_t avatarId);

    std::shared_ptr<IHttpClient> http;
    std::string baseUrl;
    std::function<int64_t()> ownUserId;
    std::map<int32_t, AvatarImage> configured;
    int32_t ownAvatar = kNoAvatar;

    mutable std::mutex mutex;
    std::map<int64_t, int32_t> known;
    WaitingMap toFetch;
    WaitingMap fetching;

    std::shared_ptr<Lifetime> lifetime;
    PetitionRegistry registry;
    ScopedPetition batchPetition;
    SchedulerKey batchKey { "AvatarsManagerBatch" };
    bool started = false;
};

} // namespace ostrel
