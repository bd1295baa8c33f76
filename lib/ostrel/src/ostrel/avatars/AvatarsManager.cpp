#include "ostrel/avatars/AvatarsManager.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

namespace ostrel {

AvatarsManager::AvatarsManager(
    std::shared_ptr<IHttpClient> http_, std::string baseUrl_, std::function<int64_t()> ownUserId_)
    : http(std::move(http_))
    , baseUrl(std::move(baseUrl_))
    , ownUserId(std::move(ownUserId_))
    , lifetime(std::make_shared<Lifetime>())
{
    lifetime->self = this;
}

AvatarsManager::~AvatarsManager()
{
    {
        // An answer still on its way finds the manager gone.
        std::lock_guard<std::mutex> lock(lifetime->mutex);
        lifetime->self = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto* map : { &toFetch, &fetching }) {
            for (auto& [user, waiting] : *map) {
                for (auto& request : waiting)
                    request->petition.cancel();
            }
        }
        toFetch.clear();
        fetching.clear();
    }
    batchPetition.cancel();
    if (auto scheduler = Scheduler::global())
        scheduler->unschedule(&batchKey, batchKey);
}

void AvatarsManager::start()
{
    started = true;
    if (auto scheduler = Scheduler::global())
        scheduler->scheduleForever([this](float) { sendBatch(); }, &batchKey, batchKey, kBatchInterval);
}

void AvatarsManager::parseConfigData(const AttrDictionary& config)
{
    for (const Attr* item : config.getDictionary("user_avatars").getList("user_avatars")) {
        const AttrDictionary& entry = item->asDictionary();
        if (!entry.contains("id"))
            continue;
        AvatarImage image;
        const AttrDictionary& source = entry.getDictionary("image");
        image.type = source.getValue("type").toString();
        image.source = source;
        configured[entry.getValue("id").toInt()] = std::move(image);
    }
}

void AvatarsManager::parseUserData(const AttrDictionary& userData)
{
    const int32_t stored = userData.contains("avatarId") ? userData.getValue("avatarId").toInt() : kNoAvatar;
    setOwnAvatar(validateAvatarId(stored));
}

int32_t AvatarsManager::validateAvatarId(int32_t avatarId) const
{
    if (configured.empty() || avatarId == kNoAvatar)
        return kNoAvatar;
    if (configured.find(avatarId) == configured.end())
        return configured.begin()->first;
    return avatarId;
}

void AvatarsManager::setOwnAvatar(int32_t avatarId)
{
    std::lock_guard<std::mutex> lock(mutex);
    ownAvatar = avatarId;
    if (ownUserId)
        known[ownUserId()] = avatarId;
}

int32_t AvatarsManager::getOwnAvatar() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ownAvatar;
}

Petition AvatarsManager::requestAvatar(int64_t userId, Callback callback)
{
    Petition petition = registry.create();
    petition.markRunning();
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = known.find(userId);
    if (found != known.end()) {
        const int32_t avatarId = found->second;
        lock.unlock();
        if (callback)
            callback(petition, avatarId);
        petition.finish();
        return petition;
    }
    auto request = std::make_shared<Waiting>();
    request->petition = petition;
    request->callback = std::move(callback);
    auto inFlight = fetching.find(userId);
    if (inFlight != fetching.end())
        inFlight->second.push_back(std::move(request));
    else
        toFetch[userId].push_back(std::move(request));
    return petition;
}

void AvatarsManager::sendBatch()
{
    std::vector<int64_t> users;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [user, waiting] : toFetch) {
            users.push_back(user);
            auto& target = fetching[user];
            for (auto& request : waiting)
                target.push_back(std::move(request));
        }
        toFetch.clear();
    }
    if (users.empty())
        return;
    if (!http) {
        onBatchAnswer(users, HttpResponse(503, "no HTTP client"));
        return;
    }
    AttrDictionary body;
    auto* ids = new AttrList();
    for (int64_t user : users)
        ids->push(user);
    body.set("user_ids", ids);
    std::string text;
    JsonAttrSerializer().serialize(body, text);
    HttpRequest request(baseUrl + "/avatars", HttpRequest::POST, { { "Content-Type", "application/json" } });
    request.setBody(Data(text));
    batchPetition
        = http->request(request, [lifetime = lifetime, users](const HttpResponse& response, Petition&) {
              std::lock_guard<std::mutex> lock(lifetime->mutex);
              if (lifetime->self)
                  lifetime->self->onBatchAnswer(users, response);
          });
}

void AvatarsManager::onBatchAnswer(const std::vector<int64_t>& users, const HttpResponse& response)
{
    // {"avatars": [{"user_id": <id>, "avatar_id": <id>}, ...]}; a user the answer leaves
    // out (or a failed or malformed answer) is answered with -1 and not cached, so a
    // later request asks again.
    std::map<int64_t, int32_t> answered;
    AttrDictionary document;
    JsonAttrParser parser;
    if (response.hasError()) {
        OSTREL_LOG_WARNING("avatars request failed with status %d", response.getStatus());
    } else if (!parser.parse(response.getBodyText(), document)) {
        OSTREL_LOG_WARNING("avatars answer is not JSON: %s", parser.getError().c_str());
    } else {
        for (const Attr* item : document.getList("avatars")) {
            const AttrDictionary& entry = item->asDictionary();
            if (entry.contains("user_id") && entry.contains("avatar_id"))
                answered[entry.getValue("user_id").toLong()] = entry.getValue("avatar_id").toInt();
        }
    }
    std::vector<std::pair<int32_t, std::vector<std::shared_ptr<Waiting>>>> toAnswer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int64_t user : users) {
            const auto found = answered.find(user);
            const int32_t avatarId = found == answered.end() ? kNoAvatar : found->second;
            if (found != answered.end())
                known[user] = avatarId;
            auto waiting = fetching.find(user);
            if (waiting == fetching.end())
                continue;
            toAnswer.emplace_back(avatarId, std::move(waiting->second));
            fetching.erase(waiting);
        }
    }
    for (auto& [avatarId, waiting] : toAnswer)
        answer(waiting, avatarId);
}

void AvatarsManager::answer(std::vector<std::shared_ptr<Waiting>>& waiting, int32_t avatarId)
{
    for (auto& request : waiting) {
        Petition petition = request->petition;
        if (!petition.isPending())
            continue;
        if (request->callback)
            request->callback(petition, avatarId);
        petition.finish();
    }
}

Petition AvatarsManager::setNameAndAvatar(
    const RpcSender& rpc, const std::string& userName, int32_t avatarId, RpcCallback callback)
{
    AttrDictionary arguments;
    arguments.setString("user_name", userName);
    arguments.setInt("avatar_id", avatarId);
    return rpc("user.set_name_and_avatar", std::move(arguments), std::move(callback));
}

size_t AvatarsManager::waitingUserCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return toFetch.size();
}

size_t AvatarsManager::fetchingUserCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return fetching.size();
}

} // namespace ostrel
